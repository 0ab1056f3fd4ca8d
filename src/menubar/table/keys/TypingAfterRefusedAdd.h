// The panel table's keys after a refused add (see MenuBarTableKeyMap for the keys
// themselves). Plain value type; time comes from the caller.
#pragma once

#include "platform/Date.h"

#include <optional>

// The typing that follows a refused add. Ctrl+N where no task may be added plays the
// refusal sound; the user, expecting a name field, usually types the name right away. Those
// letters go nowhere: sent on into the search field (as typed letters otherwise are) they
// would narrow the list to nothing. The keystrokes of that burst are dropped, the first with
// the refusal sound; the burst ends with a pause of kPause seconds, any other key, a click
// or the focus leaving the table, and typing searches again.
class TypingAfterRefusedAdd
{
public:
    static constexpr double kPause = 2.0;
    enum class Verdict {
        Search,         // the text goes on into the search field
        DropWithSound,  // dropped, the refusal sound plays
        Drop,           // dropped quietly
    };

    void addRefused(Date now);
    Verdict typed(Date now);
    void otherInput() { m_last.reset(); }
    bool isDropping(Date now) const;

private:
    std::optional<Date> m_last;
    bool m_soundPlayed = false;
};
