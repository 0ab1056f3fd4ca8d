// The description of a rotation animation (the spinning timer button): what turns, from
// which angle to which, how long one turn takes and how it repeats. A view copies it,
// sets its own start and end angles and runs it with its own animation object.
#pragma once

#include <QByteArray>

struct RotationAnimation
{
    QByteArray keyPath;           // the property that turns
    float fromValue = 0.0f;       // radians
    float toValue = 0.0f;         // radians
    double duration = 0.0;        // seconds per turn
    bool removedOnCompletion = true;
    bool fillsForwards = false;   // keeps the final value once it ends
    bool autoreverses = false;
    int repeatCount = 1;          // -1: forever

    bool operator==(const RotationAnimation&) const = default;
};
