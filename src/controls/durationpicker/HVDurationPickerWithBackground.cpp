/*
 * Paints a rounded grey shape behind the duration picker and gives the fields the same fill, so
 * that they blend into it.
 */
#include "controls/durationpicker/HVDurationPickerWithBackground.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

HVDurationPickerWithBackground::HVDurationPickerWithBackground(Placement placement, QWidget* parent)
    : HVDurationPicker(placement, parent)
{
    setFieldFill(grey());
    setMinimumHeight(20);
    // The fields stand inside the lozenge's rounded ends.
    if (layout())
        layout()->setContentsMargins(6, 0, 6, 0);
}

QRectF HVDurationPickerWithBackground::lozengeRect() const
{
    // At the minimum height of 20 the shape runs from y = 1 to 19; extra height is left free above
    // it.
    return QRectF(0, height() - 19, width(), 18);
}

void HVDurationPickerWithBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(lozengeRect(), 8, 8);
    painter.fillPath(path, grey());
}
