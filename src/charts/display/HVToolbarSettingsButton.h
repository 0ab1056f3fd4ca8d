// The small button at the right of a chart's title bar that opens and closes its settings
// bar. It draws its own icon from the chart's show-settings default (three sliders while
// the bar is hidden, "Show chart settings"; a cross with a dotted line while it is shown,
// "Hide chart settings"), not from its own state; lighter greys while its window (the main
// window) is not active, unless that window is full screen. It fires on the press, not on
// the release, and flips its own state 0.1 s later on the Scheduler, which repaints the
// new icon. Main thread only.
#pragma once

#include <QAbstractButton>
#include <QColor>

class HVToolbarSettingsButton : public QAbstractButton
{
    Q_OBJECT
public:
    // `identifier`: "bar", "line" or "pie" (any other draws nothing).
    explicit HVToolbarSettingsButton(const QString& identifier, QWidget* parent = nullptr);
    ~HVToolbarSettingsButton() override;

    QString identifier() const { return m_identifier; }
    // The show-settings key of the identifier; empty for an unknown one.
    static QString showSettingsKey(const QString& identifier);
    // Whether the cross is drawn (the default says the bar is shown).
    bool drawsCross() const;
    QColor color() const { return m_color; }
    QColor colorLight() const { return m_colorLight; }

    void toggleState();
    bool state() const { return m_checkedState; }
    // The window became or stopped being the active (main) window.
    void mainWindowChanged(bool isMain);

    QSize sizeHint() const override { return {30, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawSettings(QPainter& painter);
    void drawX(QPainter& painter);

    QString m_identifier;
    QColor m_color;
    QColor m_colorLight;
    QObject* m_watchedWindow = nullptr;
    bool m_checkedState = false;
};
