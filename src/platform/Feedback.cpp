/*
 * Picks the feedback in order: the installed one, the default, a silent fallback. The release
 * stores pair with the acquire loads, so a thread that sees a new pointer also sees the object
 * behind it set up.
 */
#include "platform/Feedback.h"

#include <atomic>

namespace {
std::atomic<Feedback*> g_shared{nullptr};
std::atomic<Feedback*> g_default{nullptr};

class SilentFeedback final : public Feedback
{
public:
    void playRefusalSound() override {}
};
} // namespace

Feedback& Feedback::shared()
{
    static SilentFeedback silent;
    if (Feedback* f = g_shared.load(std::memory_order_acquire))
        return *f;
    Feedback* d = g_default.load(std::memory_order_acquire);
    return d ? *d : silent;
}

void Feedback::setDefault(Feedback* feedback)
{
    g_default.store(feedback, std::memory_order_release);
}

void Feedback::setShared(Feedback* feedback)
{
    g_shared.store(feedback, std::memory_order_release);
}
