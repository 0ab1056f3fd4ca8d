// Where the sliding knob of the segmented control stands and which segment a click or a
// drag selects, as pure functions of the control's width and segment count. x is measured
// from the control's left edge. No widgets; any thread.
#pragma once

#include <QPointF>

namespace SegmentedKnob {

// The width of one segment: the control's width over the segment count.
double segmentWidth(double controlWidth, int segmentCount);

// The knob's x for a selected index, truncated to whole pixels: width / count × index for
// an index up to count − 1 (so −1, no selection, puts the knob out of sight on the left),
// the last segment's x for any larger index.
int knobX(double controlWidth, int segmentCount, int index);

// A dragged knob stays inside the control: 0 ... width − width / count.
double clampLocation(double location, double controlWidth, int segmentCount);

// Whether a press at `point` lands on the knob standing at `location` (the knob covers one
// segment's width and the control's height; its right and bottom edges are outside).
bool pressIsOnKnob(QPointF point, double location, double segmentWidth, double controlHeight);

// The segment a press at x selects (floor(x / segment width)).
int segmentAtX(double x, double segmentWidth);

// The segment a dragged knob snaps to on release (round(location / segment width)).
int snapSegment(double location, double segmentWidth);

} // namespace SegmentedKnob
