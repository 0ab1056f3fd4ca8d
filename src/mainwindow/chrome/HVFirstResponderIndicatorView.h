// The notch that shows which area of the main window has the keyboard focus: one indicator
// per area, numbered as the areas post "FirstResponderChanged" ({"Sender": n}; 1 task tree,
// 2 date picker, 3 data display, 4 sidebar). It is hidden until its number comes; then it
// shows its notch (HVDataSelectionDecorations::notch) with a painted glow that fades from
// 1 to 0 in 1.4 s, records the focus area, and stays until another number comes. A second
// notice for the same area while it shows changes nothing (no second glow). Its greys
// lighten while its window is not the active one, unless that window is full screen.
// A step of the glow repaints only when the glow's colour, as the window's pixels hold it,
// changed: the eased fade spends many of its frames on one shade, most of all near its
// ends. Never takes the mouse. Main thread only.
#pragma once

#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

class HVFirstResponderIndicatorView : public QWidget
{
    Q_OBJECT

public:
    HVFirstResponderIndicatorView(int identifier, QWidget* parent = nullptr);
    ~HVFirstResponderIndicatorView() override;

    int identifier() const { return m_identifier; }
    // Told the area's number whenever this indicator shows for its area.
    void setFocusRecorder(std::function<void(int)> recorder) { m_recorder = std::move(recorder); }

    void handleFirstResponderChanged(int sender);
    // The window became the active one, or stopped being it (`fullScreen`: it keeps the
    // active greys).
    void didBecomeMainWindow();
    void didResignMainWindow(bool fullScreen);

    const HVDataSelectionDecorations::NotchColors& colors() const { return m_colors; }
    double glowOpacity() const;
    bool glowRunning() const;
    // Moves the glow's fade on (tests); past its end the fade stops.
    void advanceGlow(int milliseconds);
    // The glow's colour as painted at `opacity` on a target of 8 bits a channel (`deep`
    // false) or of more: two opacities of one shade paint the same pixels there.
    static quint64 glowShade(double opacity, bool deep);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fadeOutShadow();
    void watchWindow();
    void setGlowOpacity(double opacity);

    int m_identifier;
    std::function<void(int)> m_recorder;
    HVDataSelectionDecorations::NotchColors m_colors;
    QPointer<QVariantAnimation> m_glow;
    QPointer<QWidget> m_watchedWindow;
    double m_glowOpacity = 0;
    // The shade the whole view last painted (none after a partial paint) and whether that
    // paint's target had more than 8 bits a channel.
    std::optional<quint64> m_paintedShade;
    bool m_deepTarget = true;
};
