// The background behind a group of the header's toggle buttons: it draws the pressed look
// of the toggles that are on, read from the user defaults at every drawing, so the look
// follows the setting whoever changes it. "showtasks" stands behind the two show-tasks
// toggles ("HVShowTasks": archived tasks left, current tasks right), "compacttimings"
// behind the compact-timings toggle ("HVCompactTimings"); another identifier draws
// nothing. Redrawn when the key changes and when the window's look changes. Main thread
// only; the user defaults must outlive it.
#pragma once

#include <QWidget>

class UserDefaults;

class HVStatusbarButtonContainerView : public QWidget
{
    Q_OBJECT

public:
    // `defaults`: the standard user defaults when nullptr.
    HVStatusbarButtonContainerView(const QString& identifier, QWidget* parent = nullptr,
                                   UserDefaults* defaults = nullptr);
    QString identifier() const { return m_identifier; }
    // The setting the container draws (the show-tasks mode, or the flag as 0 / 1).
    qint64 currentValue() const;
    bool activeLook() const { return m_active; }
    void changeMain();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString observedKey() const;

    QString m_identifier;
    UserDefaults* m_defaults;
    bool m_active = true;
};
