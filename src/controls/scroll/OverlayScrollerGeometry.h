// Where the thin knob of an overlay scroller stands: pure functions of the scroll range
// and the track, along the scroller's axis. No widgets; any thread.
#pragma once

#include <QRectF>

namespace OverlayScrollerGeometry {

// The scroller's breadth: the strip over the content's edge that holds the knob.
inline constexpr double kBreadth = 15.0;
// The shortest knob.
inline constexpr double kMinimumKnobLength = 20.0;

struct KnobPart
{
    double start = 0;  // along the track
    double length = 0; // 0: nothing to scroll, no knob
};

// The knob along a track of `trackLength` for a scroll range [minimum, maximum] with a
// page of `pageStep` at `value`: as long as the visible share of the content (at least
// the minimum length), placed in proportion to the value.
KnobPart knobPart(double trackLength, int minimum, int maximum, int pageStep, int value);

// The value for a knob whose start was dragged to `knobStart` (clamped to the range).
int valueForKnobStart(double knobStart, double trackLength, double knobLength, int minimum, int maximum);

// The rectangle the knob is drawn in, in the scroller's coordinates, for a knob part of a
// vertical scroller `breadth` wide (x `inset` from its left, 6 wide, 1 pixel in from both
// ends) or of a horizontal one (6.5 from its top, 6 high, half a pixel in from the start
// and 2 shorter). Before stroking the drawing moves it 0.47 pixels right.
QRectF verticalKnobRect(const KnobPart& part, double inset);
QRectF horizontalKnobRect(const KnobPart& part);

} // namespace OverlayScrollerGeometry
