/*
 * Sizes a picker and centres it horizontally in its parent.
 */
#include "controls/fields/HVDatePickerCell.h"

#include <QWidget>

#include <cmath>

int HVDatePickerCell::centredX(int parentWidth, int pickerWidth)
{
    // floor() also rounds negative offsets down: a picker 13 wide in a parent 10 wide gets -2.
    return int(std::floor((parentWidth - pickerWidth) * 0.5));
}

void HVDatePickerCell::centreInParent(QWidget* picker)
{
    if (!picker)
        return;
    // Resizing comes first because centring uses the new width.
    picker->resize(picker->sizeHint());
    if (const QWidget* parent = picker->parentWidget())
        picker->move(centredX(parent->width(), picker->width()), picker->y());
}
