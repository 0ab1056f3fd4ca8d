/*
 * Builds the stop-or-keep question as a dialog that does not block its caller. show() stores one
 * callback per button and returns at once; a click reaches answer(), which hides the dialog and
 * hands the chosen callback to the Scheduler. Each show() serves one answer, since both callbacks
 * are dropped on the first click.
 */
#include "app/lifecycle/TimersRunningOnQuitWindow.h"

#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("TimersRunningOnQuitWindow", text);
}
} // namespace

TimersRunningOnQuitWindow::TimersRunningOnQuitWindow()
    : m_window(std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint))
{
    m_window->setObjectName(QStringLiteral("TimersRunningOnQuit"));
    m_window->setWindowTitle(QStringLiteral("Horavant"));
    // Not modal, so the rest of the application stays usable while the question is open.
    m_window->setModal(false);
    // Room for the question beside the buttons, as wide as the application's alerts.
    m_window->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(24, 20, 24, 16);
    m_main = new QLabel(m_window.get());
    m_main->setTextFormat(Qt::PlainText);
    QFont bold = m_main->font();
    bold.setBold(true);
    m_main->setFont(bold);
    m_secondary = new QLabel(m_window.get());
    m_secondary->setTextFormat(Qt::PlainText);
    layout->addWidget(m_main);
    layout->addWidget(m_secondary);
    auto* buttons = new QDialogButtonBox(m_window.get());
    m_stopButton = buttons->addButton(tr("Stop Timers"), QDialogButtonBox::AcceptRole);
    m_keepButton = buttons->addButton(tr("Keep Running"), QDialogButtonBox::ActionRole);
    // The Return key therefore stops the timers.
    m_stopButton->setDefault(true);
    layout->addWidget(buttons);
    // The dialog is the connection's context object, so the lambda cannot run once the dialog is
    // destroyed.
    QObject::connect(m_stopButton, &QPushButton::clicked, m_window.get(), [this] { answer(true); });
    QObject::connect(m_keepButton, &QPushButton::clicked, m_window.get(), [this] { answer(false); });
}

TimersRunningOnQuitWindow::~TimersRunningOnQuitWindow()
{
    // An answer still waiting in the Scheduler is dropped with the window.
    Scheduler::shared().cancelAll(this);
}

void TimersRunningOnQuitWindow::show(const QString& mainMessage, const QString& secondaryMessage,
                                     std::function<void()> stop, std::function<void()> keep)
{
    m_main->setText(mainMessage);
    m_secondary->setText(secondaryMessage);
    m_stop = std::move(stop);
    m_keep = std::move(keep);
    // Sized before centring, because the position is computed from the window's rectangle. On an
    // available area of 1920 by 1080 at the origin, a window of 360 by 140 lands at 959 - 179 =
    // 780 and 539 - 69 = 470.
    m_window->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool TimersRunningOnQuitWindow::isVisible() const
{
    return m_window->isVisible();
}

void TimersRunningOnQuitWindow::answer(bool stop)
{
    // Taking the chosen callback out and clearing both members means a second click finds nothing
    // to schedule. The local copy also lets a later show() install new callbacks without touching
    // the one already on its way.
    std::function<void()> chosen = stop ? std::exchange(m_stop, {}) : std::exchange(m_keep, {});
    m_stop = {};
    m_keep = {};
    // Hidden before the callback runs, so a terminate() from it sees no visible window and can
    // show the question anew if timers still run.
    m_window->hide();
    // After the window has closed and the click has been handled: the answer may end the
    // application.
    if (chosen)
        Scheduler::shared().scheduleAfter(this, QStringLiteral("answer"), 0, std::move(chosen));
}
