/*
 * Shows a calendar in a translucent pop-up and reports the days picked in it. The owner sets the
 * day with propagateDate, which stays silent, and hears back through dayChosen and hidden. The
 * fixed frames tie the painted bubble, the calendar's place and the window's position together, so
 * a change to one has to be matched in the others.
 */
#include "controls/dates/ExpandedDatePickerWindow.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr double kRadius = 10.7;
// Bubble colour: white 0.98.
const QColor kBubble = QColor::fromRgbF(0.98f, 0.98f, 0.98f);
} // namespace

QPainterPath ExpandedDatePickerWindow::bubblePath()
{
    // The geometry is given with y up from the bottom (205 high); flip into y down.
    const double h = kSize.height();
    // With the height of 205, 187 becomes 18 (tab top), 165 becomes 40 (body top) and 15 becomes
    // 190 (body bottom).
    auto y = [h](double up) { return h - up; };
    const double r = kRadius;
    QPainterPath path;
    // Tab top-left, clockwise.
    path.moveTo(22, y(187) + r);
    // Angles count counterclockwise from the right, so a sweep of -90 turns clockwise on screen;
    // the concave corner below is the one arc with +90.
    path.arcTo(QRectF(22, y(187), 2 * r, 2 * r), 180, -90);
    path.lineTo(105 - r, y(187));
    path.arcTo(QRectF(105 - 2 * r, y(187), 2 * r, 2 * r), 90, -90);
    path.lineTo(105, y(165) - r);
    // The inner corner where the tab's right side meets the body's top: concave.
    path.arcTo(QRectF(105, y(165) - 2 * r, 2 * r, 2 * r), 180, 90);
    path.lineTo(163 - r, y(165));
    path.arcTo(QRectF(163 - 2 * r, y(165), 2 * r, 2 * r), 90, -90);
    path.lineTo(163, y(15) - r);
    path.arcTo(QRectF(163 - 2 * r, y(15) - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(22 + r, y(15));
    path.arcTo(QRectF(22, y(15) - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    // The opening over the field stays unpainted.
    QPainterPath opening;
    // The opening spans x 24 to 103 and y 21 to 38, inside the tab's 22 to 105 and 18 to 40, so a
    // thin rim remains round the field.
    opening.addRect(QRectF(openingFrame()));
    return path.subtracted(opening);
}

QPoint ExpandedDatePickerWindow::topLeftFor(const QRect& fieldGlobal)
{
    const QRect opening = openingFrame();
    // Centres the opening on the field vertically: a field at (100, 50) that is 21 high puts the
    // window at (76, 31).
    return QPoint(fieldGlobal.x() - opening.x(), fieldGlobal.y() + (fieldGlobal.height() - opening.height()) / 2
                                                    - opening.y());
}

ExpandedDatePickerWindow::ExpandedDatePickerWindow(QWidget* field)
    : QWidget(field, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_field(field)
{
    // Without this the corners outside the bubble and the opening would not let the field show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSize);
    m_visual = new QCalendarWidget(this);
    m_visual->setObjectName(QStringLiteral("visual"));
    m_visual->setGeometry(calendarFrame());
    m_visual->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_visual->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_visual->setGridVisible(false);
    m_visual->setAccessibleName(tr("Calendar"));
    QFont font = m_visual->font();
    font.setPointSizeF(9);
    m_visual->setFont(font);
    connect(m_visual, &QCalendarWidget::selectionChanged, this, [this] { emit dayChosen(m_visual->selectedDate()); });
    // Activating the day already selected changes no selection, so the day is sent here too; a
    // listener may get the same day twice.
    connect(m_visual, &QCalendarWidget::activated, this, [this](QDate day) {
        emit dayChosen(day);
        hide();
    });
}

void ExpandedDatePickerWindow::propagateDate(QDate day)
{
    // Without the blocker, setting the day would come back as dayChosen, as if the user had picked
    // it.
    const QSignalBlocker blocker(m_visual);
    m_visual->setSelectedDate(day);
}

void ExpandedDatePickerWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bubblePath(), kBubble);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawPath(bubblePath());
}

void ExpandedDatePickerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

void ExpandedDatePickerWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Sent before hide(), so listeners have the day before hidden arrives.
        emit dayChosen(m_visual->selectedDate());
        hide();
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
