/*
 * Answers application-wide questions from Qt's static functions, through a stateless default
 * object that serves whenever nothing else is installed.
 */
#include "app/delegate/ApplicationState.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace {

class QtApplicationState final : public ApplicationState
{
public:
    bool isActive() const override
    {
        return QGuiApplication::instance() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    bool modalOrPopupShown() const override
    {
        // The two widget queries belong to QApplication; a run with only a QCoreApplication or
        // QGuiApplication has no widgets, so it reports false here.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        return QApplication::activeModalWidget() || QApplication::activePopupWidget();
    }
    void activateIgnoringOtherApps() override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        if (QWidget* window = QApplication::activeWindow()) {
            window->raise();
            window->activateWindow();
        }
    }
};

ApplicationState* g_installed = nullptr;

} // namespace

ApplicationState& ApplicationState::shared()
{
    static QtApplicationState qtState;
    return g_installed ? *g_installed : qtState;
}

void ApplicationState::setShared(ApplicationState* state)
{
    // The pointer is only borrowed, so the caller must pass nullptr before destroying the object
    // it installed.
    g_installed = state;
}
