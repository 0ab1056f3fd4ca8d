// The task info popover's rounding block as it changes: the block grows or shrinks between
// its short and tall heights, and the minutes pop-up and the inherited-rule text fade in
// after the block has grown or fade out before it shrinks. Each change runs as one
// sequence of kDurationMs steps; a change asked while another runs stops it where it is and
// starts from there, so the block ends where the last change asks. Filling the block for a
// task (set) stops any run and puts everything in place at once.
//
// The height goes to `applyHeight` (the block's fixed height); the fades are opacity
// effects on the two widgets, taken off again once a widget is fully shown. Tests drive a
// run through running(): pause it and set its time. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QSequentialAnimationGroup;
class QWidget;

class RoundingBlockAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 250;

    RoundingBlockAnimation(QWidget* minutes, QWidget* inherited, int shortHeight, int tallHeight,
                           std::function<void(int)> applyHeight, QObject* parent = nullptr);
    ~RoundingBlockAnimation() override;

    // The block as a task's rule fills it, at once.
    void set(int height, bool minutesShown, bool inheritedShown);

    // A rounding type chosen: the minutes pop-up (round up, to nearest, down), neither
    // (no rounding), or the inherited rule's text (inherit).
    void showMinutes();
    void showNeither();
    void showInherited();

    int height() const { return m_height; }
    // 0 hidden, 1 shown, between while fading.
    double opacityOf(const QWidget* widget) const;
    // The run under way, or nullptr.
    QAbstractAnimation* running() const;

private:
    void stop();
    void applyHeight(int height);
    void setOpacity(QWidget* widget, double opacity);
    void addHeightStep(QSequentialAnimationGroup* group, int to);
    void addFadeStep(QSequentialAnimationGroup* group, QList<QWidget*> widgets, bool in);
    void start(QSequentialAnimationGroup* group);
    void growThenFadeIn(QWidget* shown, QWidget* hiddenAtOnce);

    QWidget* m_minutes;
    QWidget* m_inherited;
    int m_short;
    int m_tall;
    std::function<void(int)> m_applyHeight;
    int m_height = 0;
    QPointer<QSequentialAnimationGroup> m_run;
};
