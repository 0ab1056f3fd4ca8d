/*
 * Decides for each typed key whether it still belongs to the burst after a refused add.
 */
#include "menubar/table/keys/TypingAfterRefusedAdd.h"

void TypingAfterRefusedAdd::addRefused(Date now)
{
    m_last = now;
    m_soundPlayed = false;
}

bool TypingAfterRefusedAdd::isDropping(Date now) const
{
    return m_last && now.timeIntervalSinceDate(*m_last) >= 0 && now.timeIntervalSinceDate(*m_last) < kPause;
}

TypingAfterRefusedAdd::Verdict TypingAfterRefusedAdd::typed(Date now)
{
    if (!isDropping(now)) {
        m_last.reset();
        return Verdict::Search;
    }
    // Each dropped key restarts the pause: refused at 0 s, keys at 1.5 and 3 are dropped, one at 5
    // searches.
    m_last = now;
    if (m_soundPlayed)
        return Verdict::Drop;
    m_soundPlayed = true;
    return Verdict::DropWithSound;
}
