// What the status item's seconds counter (HVStatusItemSecondsView) reads of the item it
// sits on: the status item's model (ModelSecondsCounterHost), or a fake in tests.
#pragma once

#include "model/queries/HVModes.h"
#include "util/text/TextAttributes.h"

#include <QtGlobal>

class SecondsCounterHost
{
public:
    virtual ~SecondsCounterHost() = default;
    // The duration the item shows (negative: none).
    virtual double currentlyDisplayedSeconds() const = 0;
    virtual quint64 numberOfRunningTimings() const = 0;
    // The item's monospaced-digit text attributes.
    virtual TextAttributes monospaceText() const = 0;
    virtual bool isHighlighted() const = 0;
    virtual bool isDarkMode() const = 0;
    virtual bool isSimpleStatusItem() const = 0;
    virtual bool showTaskName() const = 0;
    virtual HVStatusIconDuration statusIconDuration() const = 0;
};
