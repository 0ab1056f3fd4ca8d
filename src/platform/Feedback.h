// Sounds that answer the user: the refusal sound of a key or click that does nothing.
#pragma once

#include <atomic>

class Feedback
{
public:
    virtual ~Feedback() = default;
    // The short system sound of a refused action.
    virtual void playRefusalSound() = 0;

    // The feedback in use: the system's unless a test installed another.
    static Feedback& shared();
    // Installs `feedback` (not owned); nullptr restores the system's.
    static void setShared(Feedback* feedback);
};

// The desktop's beep.
class SystemFeedback final : public Feedback
{
public:
    void playRefusalSound() override;
};

// Counts the sounds (tests).
class CountingFeedback final : public Feedback
{
public:
    void playRefusalSound() override { m_refusals.fetch_add(1); }
    int refusalCount() const { return m_refusals.load(); }
    void reset() { m_refusals.store(0); }

private:
    std::atomic<int> m_refusals{0};
};
