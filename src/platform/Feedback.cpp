#include "Feedback.h"

#include <QApplication>

namespace {
std::atomic<Feedback*> g_shared{nullptr};
} // namespace

Feedback& Feedback::shared()
{
    static SystemFeedback system;
    Feedback* f = g_shared.load(std::memory_order_acquire);
    return f ? *f : system;
}

void Feedback::setShared(Feedback* feedback)
{
    g_shared.store(feedback, std::memory_order_release);
}

void SystemFeedback::playRefusalSound()
{
    QApplication::beep();
}
