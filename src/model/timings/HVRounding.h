// The arithmetic of rounding codes and of a timing's parts of a day, on plain numbers so
// that every caller (timings, timing sets, exports) rounds the same way.
//
// A rounding code is type*100 + minutes: type 1 rounds up, 2 to the nearest (halves away
// from zero), 3 down, to a step of that many minutes. A code below 101, a code with 0
// minutes and a code of another type leave a duration unchanged.
#pragma once

#include <QtGlobal>

namespace HVRounding {

// The duration rounded by `code`.
double roundDuration(double seconds, qint16 code);

// The part of the span [start, end) that lies within [dayStart, dayEnd), in seconds; 0
// when they do not overlap or the span is empty or reversed.
double partWithin(double start, double end, double dayStart, double dayEnd);

// The share of one day in a rounded timing: the rounded whole, in whole steps, times the
// day's part of the recorded whole, rounded to a whole step. `whole` is the recorded
// length (> 0), `part` the day's part of it. A code below 100 or without minutes gives the
// part unchanged; a code of another type splits the unrounded whole into whole steps.
double roundedShare(double part, double whole, qint16 code);

} // namespace HVRounding
