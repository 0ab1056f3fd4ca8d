// Sounds that answer the user: the refusal sound of a key or click that does nothing, and
// the short cue of a paste that was shortened to fit.
#pragma once

#include <atomic>

class Feedback
{
public:
    virtual ~Feedback() = default;
    // The short system sound of a refused action.
    virtual void playRefusalSound() = 0;
    // The cue ("Pop") of a paste that was cut to fit its field. The desktop has no such
    // sound of its own, so the default plays nothing.
    virtual void playPopSound() {}

    // The feedback in use: what a test installed, else the default. The window layer sets
    // the desktop's beep as the default (platform/widgets); before that it is silent.
    static Feedback& shared();
    // Installs `feedback` (not owned); nullptr restores the default.
    static void setShared(Feedback* feedback);
    // Sets the default (not owned, must outlive its use); nullptr restores the silent one.
    static void setDefault(Feedback* feedback);
};
