// The overlay scroller of the scroll views inside popovers: vertical, its knob 8 pixels in,
// shown only while the content scrolls (see HVScroller). Main thread only.
#pragma once

#include "controls/scroll/HVScroller.h"

class HVPopoverScroller : public HVScroller
{
    Q_OBJECT
public:
    explicit HVPopoverScroller(QAbstractScrollArea* area) : HVScroller(area, Kind::PopoverScroller) {}
};
