/*
 * Builds the calendar-lock alert as a non-modal dialog, and a holder that creates it when first
 * needed. The holder passes calls on to the window and treats a missing one as closed. Each show
 * replaces the text and places the window anew.
 */
#include "app/hotkeys/CalendarLockAlertWindow.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CalendarLockAlertWindow::CalendarLockAlertWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Horavant"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(tr("Horavant works with the Gregorian calendar only."), this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    // Plain text keeps QLabel from interpreting markup in the string.
    message->setTextFormat(Qt::PlainText);
    m_additional = new QLabel(this);
    m_additional->setTextFormat(Qt::PlainText);
    m_additional->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(message);
    layout->addWidget(m_additional);
    layout->addWidget(buttons);
    setAccessibleName(tr("Calendar lock"));
    resize(420, sizeHint().height());
}

void CalendarLockAlertWindow::show(const QString& additionalText)
{
    m_additional->setText(additionalText);
    // Must come before the move, as the wrapped text changes the height that centring uses. On a
    // free area of 1920 x 1040 at the origin, a 420 x 160 window goes to (959 - 209, 519 - 79) =
    // (750, 440).
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::show();
    raise();
    activateWindow();
}

QString CalendarLockAlertWindow::additionalText() const
{
    return m_additional->text();
}

LazyCalendarLockAlert::LazyCalendarLockAlert() = default;
LazyCalendarLockAlert::~LazyCalendarLockAlert() = default;

void LazyCalendarLockAlert::show(const QString& additionalText)
{
    if (!m_window)
        m_window = std::make_unique<CalendarLockAlertWindow>();
    m_window->show(additionalText);
}

void LazyCalendarLockAlert::close()
{
    if (m_window)
        m_window->close();
}

bool LazyCalendarLockAlert::isVisible() const { return m_window && m_window->isVisible(); }
