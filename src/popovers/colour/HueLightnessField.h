// The colour picker's spectrum: kWidth x kHeight points, hue across, lightness down (white
// at the top, the pure hues in the middle, black at the bottom), the corners rounded
// (transparent). The picture is made once per run and shared; points map to its pixels one
// to one. Pure (no widgets).
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

namespace HueLightnessField {

inline constexpr int kWidth = 300;
inline constexpr int kHeight = 193;
// Where the spectrum stands in the picker's view.
inline constexpr int kLeft = 5;
inline constexpr int kTop = 7;
inline constexpr double kCornerRadius = 4;

// The spectrum's place in the picker's view.
inline QRect frame() { return QRect(kLeft, kTop, kWidth, kHeight); }

// The shared picture (kWidth x kHeight pixels, premultiplied ARGB), made on first use.
const QImage& image();
// A new picture (what image() holds).
QImage makeImage();

// Whether a point of the picker's view lies on the spectrum: kLeft <= x <= kLeft + kWidth and
// kTop <= y <= kTop + kHeight, every bound included.
bool contains(QPointF point);
// The pixel under a point of the view: column trunc(x - kLeft), row trunc(y - kTop); none
// off the spectrum or outside the picture (the right and bottom bounds name no pixel).
std::optional<QPoint> pixelAt(QPointF point);
// The opaque colour under a point; none off the spectrum, outside the picture or on a
// transparent corner.
std::optional<QColor> colorAt(const QImage& picture, QPointF point);

} // namespace HueLightnessField
