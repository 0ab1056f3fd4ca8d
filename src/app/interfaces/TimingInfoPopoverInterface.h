// The info popover of one timing or daily timing set, as the timings table opens it beside
// a row: shown for a row object next to a rectangle of a widget (at the rectangle's left
// edge), closed, and, while shown, handed the keys the table does not keep (typing goes
// into its notes) and the focus for its notes. The popovers' folder implements it; the
// composition root hands it out through ViewFactories::timingInfoPopover (an empty factory
// means there is none yet: the table then refuses Ctrl+I with the refusal sound). Main
// thread only.
#pragma once

class HVTimingSetOrTiming;
class QKeyEvent;
class QRect;
class QWidget;

class TimingInfoPopoverInterface
{
public:
    virtual ~TimingInfoPopoverInterface() = default;
    // Shows (or moves) the popover for `item` beside `rect` of `anchor` (its coordinates).
    virtual void showForTiming(HVTimingSetOrTiming* item, QWidget* anchor, const QRect& rect) = 0;
    virtual bool isShown() const = 0;
    virtual void close() = 0;
    // A key typed in the table while the popover is shown goes into its notes.
    virtual void notesKeyDownEvent(QKeyEvent* event) = 0;
    virtual void makeNotesFirstResponder() = 0;
};
