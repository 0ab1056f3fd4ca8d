/*
 * Overrides the mouse and paint handling of a combo box so that it can sit inside another
 * clickable view. An ignored event passes on to the parent widget, while presses on two or more
 * items take the ordinary combo box path.
 */
#include "controls/buttons/HVTasksPopUpButton.h"

#include "controls/buttons/HVTasksPopUpButtonCell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

HVTasksPopUpButton::HVTasksPopUpButton(QWidget* parent) : QComboBox(parent)
{
}

void HVTasksPopUpButton::mousePressEvent(QMouseEvent* event)
{
    if (count() < 2) {
        event->ignore(); // nothing to choose: the click belongs to the view behind
        return;
    }
    QComboBox::mousePressEvent(event);
}

void HVTasksPopUpButton::mouseMoveEvent(QMouseEvent* event)
{
    // A drag over the button is the view behind it's.
    event->ignore();
}

void HVTasksPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const AttributedString title = HVTasksPopUpButtonCell::displayedTitle(currentText());
    // Looks for the drawn separator, since displayedTitle has already replaced the stored one.
    const bool hasSeparator = title.string.contains(QChar(u'\u203A'));
    const QRectF frame = rect();
    // With fewer than two items there is no bezel and the title stands alone; otherwise the title
    // is painted after the bezel so that it lies on top.
    if (const auto bezel = HVTasksPopUpButtonCell::bezelFrame(frame, width(), HVTasksPopUpButtonCell::widthOf(title), count())) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.rect = bezel->toRect();
        option.currentText.clear();
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    }
    HVTasksPopUpButtonCell::drawTitle(painter, title, HVTasksPopUpButtonCell::titleFrame(frame, count(), hasSeparator));
}
