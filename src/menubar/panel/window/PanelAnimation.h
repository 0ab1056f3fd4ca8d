// The animations of the panel's widgets that move a number (an opacity, a width) rather
// than a property: the panel's total-time row and its fields.
#pragma once

#include <functional>

class QObject;
class QVariantAnimation;

namespace PanelAnimation {

// Runs `step` with the values from `from` to `to` over `seconds` (ease in and out); the
// animation belongs to `owner` and deletes itself when it stops.
QVariantAnimation* animate(QObject* owner, double from, double to, double seconds,
                           const std::function<void(double)>& step);

} // namespace PanelAnimation
