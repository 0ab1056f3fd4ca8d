/*
 * Fits a combo box to its current title: an index change and the closing of the menu both lead to
 * adjustWidth, which does nothing until awakeFromNib has recorded the limit.
 */
#include "controls/buttons/HVSmallPopUpButton.h"

#include "platform/TextMeasurer.h"

#include <cmath>

HVSmallPopUpButton::HVSmallPopUpButton(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &HVSmallPopUpButton::adjustWidth);
}

double HVSmallPopUpButton::widthForTitle(const QString& title, const QFont& font, double maximum)
{
    // A title 50 wide asks for 74, and gets 60 if the maximum is 60.
    const double width = title.isEmpty() ? 24 : TextMeasurer::shared().widthOfString(title, font) + 24;
    return std::min(width, maximum);
}

void HVSmallPopUpButton::awakeFromNib()
{
    // Read before adjustWidth, whose setFixedWidth changes width().
    m_maximumWidth = width();
    adjustWidth();
    colourItems();
}

void HVSmallPopUpButton::adjustWidth()
{
    if (m_maximumWidth < 0)
        return; // not laid out yet
    setFixedWidth(int(std::ceil(widthForTitle(currentText(), font(), m_maximumWidth))));
}

void HVSmallPopUpButton::hidePopup()
{
    QComboBox::hidePopup();
    adjustWidth();
}

void HVSmallPopUpButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    colourItems();
}

void HVSmallPopUpButton::colourItems()
{
    if (!m_textColor.isValid())
        return;
    // The colour is stored per item, so this reaches the items present now.
    for (int i = 0; i < count(); ++i)
        setItemData(i, m_textColor, Qt::ForegroundRole);
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, m_textColor);
    pal.setColor(QPalette::Text, m_textColor);
    setPalette(pal);
}
