// The seconds counter at the right end of the status item, shown while the shown duration
// is still short (HVStatusItemSecondsView). The status item's model drives it through this
// interface when its presenter offers one (StatusItemPresenter::addSecondsCounter). Main
// thread only.
#pragma once

class StatusItemSecondsCounter
{
public:
    virtual ~StatusItemSecondsCounter() = default;
    // The limit: the counter shows only while the shown duration is below it.
    virtual double maxSeconds() const = 0;
    virtual void setMaxSeconds(double seconds) = 0;
    virtual bool isHidden() const = 0;
    // The model recomputed its shown seconds: the counter starts again from them.
    virtual void currentlyDisplayedSecondsChanged() = 0;
    // The model's monospaced text attributes changed.
    virtual void monospaceTextChanged() = 0;
    virtual void redraw() = 0;
};
