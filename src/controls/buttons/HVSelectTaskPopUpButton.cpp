/*
 * Shortens the closed label in the style option of a single paint, so the items and currentText()
 * keep the full name.
 */
#include "controls/buttons/HVSelectTaskPopUpButton.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

HVSelectTaskPopUpButton::HVSelectTaskPopUpButton(QWidget* parent) : QComboBox(parent)
{
}

QString HVSelectTaskPopUpButton::displayedTitle(const QString& fullTaskName)
{
    const qsizetype last = fullTaskName.lastIndexOf(QChar(u'\u232A'));
    // An index of -1 means no separator; a name ending in one gives an empty title.
    return last < 0 ? fullTaskName : fullTaskName.mid(last + 1);
}

void HVSelectTaskPopUpButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = displayedTitle(option.currentText);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
