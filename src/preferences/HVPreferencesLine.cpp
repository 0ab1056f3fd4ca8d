#include "preferences/HVPreferencesLine.h"

#include "util/colours/HVColorManager.h"

#include <QLinearGradient>
#include <QPainter>

HVPreferencesLine::HVPreferencesLine(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HVPreferencesLine::paintEvent(QPaintEvent*)
{
    // The whole width whatever was exposed: the dark strip on top, the light one at the bottom.
    QPainter painter(this);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const int width = this->width();
    const int bottom = height() - 1;
    auto strip = [&](const QGradientStops& stops, int y) {
        QLinearGradient gradient(0, 0, width, 0);
        gradient.setStops(stops);
        painter.fillRect(QRect(0, y, width, 1), gradient);
    };
    strip(colors.preferencesFadingLineDark(), bottom - 1);
    strip(colors.preferencesFadingLineLight(), bottom);
}
