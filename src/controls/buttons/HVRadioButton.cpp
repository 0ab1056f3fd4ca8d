/*
 * Lays out and paints a radio button as an icon square, a gap and a title, leaving the icon and
 * title colour to HVRadioButtonCell. The identifier alone picks the icon, while the checked state
 * picks its colour.
 */
#include "controls/buttons/HVRadioButton.h"

#include "controls/buttons/HVRadioButtonCell.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kTitleGap = 6;
}

HVRadioButton::HVRadioButton(const QString& identifier, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_identifier(identifier)
{
    setText(title);
    setCheckable(true);
    // Exclusivity works among buttons with the same parent, so separate groups need separate
    // parents.
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
}

void HVRadioButton::setIdentifier(const QString& identifier)
{
    m_identifier = identifier;
    update();
}

bool HVRadioButton::hasIcon() const
{
    return HVRadioButtonCell::iconPath(m_identifier).has_value();
}

QRect HVRadioButton::titleRect() const
{
    // The title starts at 24 + 6 = 30, icon or not; a button narrower than that gets an empty
    // rectangle, not a negative width.
    const int x = HVRadioButtonCell::kIconSize + kTitleGap;
    return QRect(x, 0, std::max(0, width() - x), height());
}

QSize HVRadioButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(HVRadioButtonCell::kIconSize + kTitleGap + metrics.horizontalAdvance(text()) + 2,
                 std::max(HVRadioButtonCell::kIconSize, metrics.height()));
}

void HVRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HVRadioButtonCell::drawImage(painter, m_identifier, isChecked());
    painter.setPen(HVRadioButtonCell::titleColor());
    painter.setFont(font());
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        // Set here because drawImage restores the painter, taking its own antialiasing away again.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(focusRingRect());
    }
}
