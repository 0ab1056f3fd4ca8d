// Feedback for tests.
#pragma once

#include "platform/Feedback.h"

#include <atomic>

// Counts the sounds (tests).
class CountingFeedback final : public Feedback
{
public:
    // Each counter is changed on its own; the two are not tied together by a lock.
    void playRefusalSound() override { m_refusals.fetch_add(1); }
    void playPopSound() override { m_pops.fetch_add(1); }
    int refusalCount() const { return m_refusals.load(); }
    int popCount() const { return m_pops.load(); }
    void reset()
    {
        m_refusals.store(0);
        m_pops.store(0);
    }

private:
    // Atomic, so a test can read the counts while another thread plays sounds.
    std::atomic<int> m_refusals{0};
    std::atomic<int> m_pops{0};
};
