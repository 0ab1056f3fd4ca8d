// The start/stop button at the left of every task row of the menu-bar panel. Off it shows
// an open ring; on (the row's task, or one of its subtasks, has a running timer) a green
// disc with a clock pointer that turns once every two seconds, clockwise, in step with the
// start of the running timing (TimerPointerRotation). The panel's table delegate sets its
// state, visibility, alpha and rotation start at every fill of the row.
//
// The pointer's angle is computed in paintEvent from Clock::shared(); a frame timer repaints
// the button only while it is on, turning and visible. The pointer starts at the first
// drawing in the on state (an alpha of exactly 0.93 is then lowered to 0.6, one of 0.52 to
// 0.2, as the detached panel's fill asks) and stops at the first drawing in the off state,
// which also clears rotatingStarted. "MainPanelChangedVisibility" freezes a started pointer
// while the panel is hidden and lets it go on when it shows again.
//
// A left click (press and release on the button) emits clicked(); a right click emits it
// at once on the press, without highlighting. While the calendar lock holds (the query set
// by the owner), both are refused with the refusal sound and emit nothing.
//
// Main thread only.
#pragma once

#include "menubar/statusitem/drawing/TimerPointerRotation.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>

class HVTimerToggleButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 23;
    // Repaints per second while the pointer turns.
    static constexpr int kFramesPerSecond = 30;

    explicit HVTimerToggleButton(QWidget* parent = nullptr);
    ~HVTimerToggleButton() override;

    // The state (on: a timer runs). Not changed by clicks: the row shows the timer's state.
    bool isOn() const { return m_on; }
    void setOn(bool on);
    // The opacity the button is drawn with (the table sets 0.2 to 0.93).
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);

    double rotatingStarted() const { return m_rotation.rotatingStarted(); }
    void setRotatingStarted(double moment) { m_rotation.setRotatingStarted(moment); }
    const TimerPointerRotation& rotation() const { return m_rotation; }
    // The pointer's angle now (radians, clockwise, 0 at twelve o'clock).
    double pointerAngle() const;
    // Detaches the pointer and clears rotatingStarted (the button now shows another task).
    void resetRotation();

    // Freezes and resumes a started pointer (the panel hid or showed).
    void pauseRotation();
    void resumRotation();
    // "MainPanelChangedVisibility": resumes (visible) or pauses (hidden) a started pointer.
    void visibilityChanged(bool visible);

    // Whether the calendar lock holds; none: never.
    void setCalendarLockQuery(std::function<bool()> locked) { m_locked = std::move(locked); }

    // Whether the frame timer runs (tests).
    bool isRepaintingByTimer() const { return m_frames.isActive(); }

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool locked() const;
    bool windowShown() const;
    void updateFrameTimer();
    void updateAccessibleText();

    bool m_on = false;
    double m_alpha = 1.0;
    TimerPointerRotation m_rotation;
    std::function<bool()> m_locked;
    QTimer m_frames;
};
