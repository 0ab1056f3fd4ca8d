// The window an explicit quit shows while timers run: a main and a secondary text and two
// buttons, "Stop Timers" (stop them, then quit) and "Keep Running" (quit and leave them
// running). It floats above other windows, centred on the screen. Closing it otherwise
// (Escape, the window's close button) answers nothing: the quit stays pending, and the next
// quit request shows it again. Main thread only.
#pragma once

#include "app/interfaces/ShellServices.h"

#include <memory>

class QDialog;
class QLabel;
class QPushButton;

class TimersRunningOnQuitWindow final : public TimersRunningWindowInterface
{
public:
    TimersRunningOnQuitWindow();
    ~TimersRunningOnQuitWindow() override;

    void show(const QString& mainMessage, const QString& secondaryMessage, std::function<void()> stop,
              std::function<void()> keep) override;
    bool isVisible() const override;

    QDialog* window() const { return m_window.get(); }
    QLabel* mainMessageTextField() const { return m_main; }
    QLabel* secondaryMessageTextField() const { return m_secondary; }
    QPushButton* stopButton() const { return m_stopButton; }
    QPushButton* keepButton() const { return m_keepButton; }

private:
    void answer(bool stop);

    std::unique_ptr<QDialog> m_window;
    QLabel* m_main = nullptr;
    QLabel* m_secondary = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_keepButton = nullptr;
    std::function<void()> m_stop;
    std::function<void()> m_keep;
};
