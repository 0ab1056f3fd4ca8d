// What the timer controller needs of the add-note controller (the popovers' add-note
// panel). The timer layer sits below the views, so the interface is declared here, as the
// timer's need; the add-note controller implements it and the application hands it out
// through TimerControllerHost. Main thread only.
#pragma once

class HVCDTiming;

// The add-note panel types the timer controller asks with.
enum class HVAddNoteType : int {
    ExplicitRequest = 1,   // always opens (the add-note hot key, the status item's menu)
    AfterStart = 2,        // opens when the add-note setting wants a note after a start
    AfterStop = 3,         // opens when it wants a note after a stop
    ForcedAfterStart = 5,  // always opens
    ForcedAfterStop = 6,   // always opens
};

class TimerAddNoteRequests
{
public:
    virtual ~TimerAddNoteRequests() = default;
    // The timing the add-note panel annotates; nullptr clears it. The controller holds it
    // weakly (it may be deleted later).
    virtual void setTiming(HVCDTiming* timing) = 0;
    // Decides from `type`, the add-note setting and, when `considerModifierKeys`, the keys
    // held now whether the add-note panel opens for `timing`, and opens it. `timing` is a
    // live timing of the main context.
    virtual void openAddTimingNotePanelWithType(HVAddNoteType type, HVCDTiming* timing,
                                                bool considerModifierKeys) = 0;
    // The add-note panel is on screen.
    virtual bool isPanelVisible() const { return false; }
    // Closes the panel when it is on screen and hangs under the status item (the menu-bar
    // panel's own panels take its place); a detached panel stays.
    virtual void closeIfAttachedAndVisible() {}
};
