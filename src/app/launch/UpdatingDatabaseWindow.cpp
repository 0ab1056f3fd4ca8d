/*
 * Shows a message above a progress bar, and offers a holder that builds this window on demand.
 * show() puts the bar into its moving state; a maximum set during that state is only remembered,
 * and setIndeterminate(false) applies it, after which step() counts.
 */
#include "app/launch/UpdatingDatabaseWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

UpdatingDatabaseWindow::UpdatingDatabaseWindow(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(tr("Updating Database"));
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(tr("Progress"));
    layout->addWidget(m_message);
    layout->addWidget(m_progress);
    resize(420, 110);
}

void UpdatingDatabaseWindow::show(const QString& message)
{
    m_message->setText(message);
    m_progress->setMinimum(0);
    m_progress->setValue(0);
    setIndeterminate(true);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::show();
    raise();
    activateWindow();
    // The migration runs inside the launch without returning to the event loop: paint now.
    repaint();
}

void UpdatingDatabaseWindow::setMaximum(qint64 maximum)
{
    m_maximum = maximum;
    // A bar maximum of 0 marks the moving state, which a new maximum must not end. Otherwise the
    // value is cut to the range of int: 3000000000 becomes 2147483647.
    if (m_progress->maximum() != 0)
        m_progress->setMaximum(int(qBound(qint64(0), maximum, qint64(INT_MAX))));
}

void UpdatingDatabaseWindow::setIndeterminate(bool indeterminate)
{
    // A bar whose range is 0..0 moves without a value.
    m_progress->setMaximum(indeterminate ? 0 : int(qBound(qint64(0), m_maximum, qint64(INT_MAX))));
}

void UpdatingDatabaseWindow::step()
{
    // Steps are ignored while the bar moves and once it is full: with a maximum of 3, a fourth
    // step leaves it at 3.
    if (m_progress->maximum() > 0 && m_progress->value() < m_progress->maximum())
        m_progress->setValue(m_progress->value() + 1);
}

QString UpdatingDatabaseWindow::message() const
{
    return m_message->text();
}

LazyUpdatingDatabaseWindow::LazyUpdatingDatabaseWindow() = default;
LazyUpdatingDatabaseWindow::~LazyUpdatingDatabaseWindow() = default;

void LazyUpdatingDatabaseWindow::close()
{
    // Does not go through made(), so closing an unused holder builds no window.
    if (m_window)
        m_window->close();
}

UpdatingDatabaseWindow& LazyUpdatingDatabaseWindow::made()
{
    if (!m_window)
        m_window = std::make_unique<UpdatingDatabaseWindow>();
    return *m_window;
}
