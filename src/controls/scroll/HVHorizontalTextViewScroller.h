// A horizontal overlay scroller for text views: its knob 6 high, 6.5 pixels from the top of
// the strip, shown only while the content scrolls (see HVScroller). Main thread only.
#pragma once

#include "controls/scroll/HVScroller.h"

class HVHorizontalTextViewScroller : public HVScroller
{
    Q_OBJECT
public:
    explicit HVHorizontalTextViewScroller(QAbstractScrollArea* area)
        : HVScroller(area, Kind::HorizontalTextViewScroller)
    {
    }
};
