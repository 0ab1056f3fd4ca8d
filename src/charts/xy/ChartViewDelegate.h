// What a chart view reports to its chart: a value picked (entry index and highlight),
// nothing picked, and the user's zoom and pan. Main thread.
#pragma once

#include "charts/engine/ChartTypes.h"

class ChartViewDelegate
{
public:
    virtual ~ChartViewDelegate() = default;
    virtual void chartValueSelected(const ChartHighlight& highlight) { Q_UNUSED(highlight); }
    virtual void chartValueNothingSelected() {}
    // After a zoom gesture (wheel with Ctrl, pinch).
    virtual void chartScaled(double scale) { Q_UNUSED(scale); }
    // After a pan (wheel, touchpad, drag, or a move asked by the scroller or its keys).
    virtual void chartTranslated(double translation) { Q_UNUSED(translation); }
};
