// The "updating database" window the first-version migration shows while it works: a
// message and a progress bar. UpdatingDatabaseWindow is the window; tests use a fake. Main
// thread only.
#pragma once

#include <QString>

class UpdatingDatabaseDisplay
{
public:
    virtual ~UpdatingDatabaseDisplay() = default;
    // Shows the window (floating, centred, in front) with `message`, the bar at 0 of an
    // unknown amount.
    virtual void show(const QString& message) = 0;
    virtual void setMaximum(qint64 maximum) = 0;
    // An unknown amount (a moving bar) or a known one.
    virtual void setIndeterminate(bool indeterminate) = 0;
    // One more step of the known amount.
    virtual void step() = 0;
    virtual void close() = 0;
};
