/*
 * Runs the rounding block's height changes and widget fades as steps of a sequential group, with
 * at most one run held in m_run. Each public change first calls stop, which leaves height and
 * opacities where they are, then either applies the new state directly or builds steps from those
 * values and hands them to start. m_height records the current height, while a widget's opacity is
 * read back from its hidden flag and effect rather than stored.
 */
#include "popovers/info/RoundingBlockAnimation.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <utility>

// Records the short height without calling applyHeight, so the block is first sized by set or a
// run. The widgets are not owned and must outlive any run.
RoundingBlockAnimation::RoundingBlockAnimation(QWidget* minutes, QWidget* inherited, int shortHeight, int tallHeight,
                                               std::function<void(int)> applyHeight, QObject* parent)
    : QObject(parent), m_minutes(minutes), m_inherited(inherited), m_short(shortHeight), m_tall(tallHeight),
      m_applyHeight(std::move(applyHeight)), m_height(shortHeight)
{
}

RoundingBlockAnimation::~RoundingBlockAnimation() = default; // the run, a child, goes with it

QAbstractAnimation* RoundingBlockAnimation::running() const
{
    // A stopped group is deleted later, through the event loop, so the pointer can still be set
    // when the run is over; hence the state check.
    return m_run && m_run->state() != QAbstractAnimation::Stopped ? m_run.data() : nullptr;
}

double RoundingBlockAnimation::opacityOf(const QWidget* widget) const
{
    // isHidden looks at the widget's own flag, so a shown widget inside a popover that is not open
    // yet still counts as 1.
    if (!widget || widget->isHidden())
        return 0.0;
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void RoundingBlockAnimation::stop()
{
    if (m_run)
        m_run->stop(); // deleted when stopped; what it applied so far stays
    m_run = nullptr;
}

void RoundingBlockAnimation::applyHeight(int height)
{
    m_height = height;
    if (m_applyHeight)
        m_applyHeight(height);
}

// Fully shown widgets carry no effect (an effect renders the widget through a pixmap).
void RoundingBlockAnimation::setOpacity(QWidget* widget, double opacity)
{
    if (opacity >= 1.0) {
        widget->setGraphicsEffect(nullptr);
        widget->show();
        return;
    }
    if (opacity <= 0.0) {
        // Hidden before the effect goes, as removing the effect first would leave the widget
        // visible at full opacity.
        widget->hide();
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    widget->show();
}

void RoundingBlockAnimation::set(int height, bool minutesShown, bool inheritedShown)
{
    stop();
    setOpacity(m_minutes, minutesShown ? 1.0 : 0.0);
    setOpacity(m_inherited, inheritedShown ? 1.0 : 0.0);
    applyHeight(height);
}

void RoundingBlockAnimation::addHeightStep(QSequentialAnimationGroup* group, int to)
{
    if (m_height == to)
        return;
    auto* step = new QVariantAnimation(group);
    step->setDuration(kDurationMs);
    step->setEasingCurve(QEasingCurve::InOutQuad);
    // The start value is taken now, not when the step begins. That holds because a sequence has
    // one height step at most and stop has ended any earlier run.
    step->setStartValue(m_height);
    step->setEndValue(to);
    connect(step, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { applyHeight(value.toInt()); });
    group->addAnimation(step);
}

// One fade of `widgets` together, each from where it stands when the step begins (a fade
// in starts a hidden widget at 0).
void RoundingBlockAnimation::addFadeStep(QSequentialAnimationGroup* group, QList<QWidget*> widgets, bool in)
{
    // Widgets already at the target drop out, so a fade with nothing to do adds no 250 ms pause.
    widgets.removeIf([this, in](QWidget* w) { return opacityOf(w) == (in ? 1.0 : 0.0); });
    if (widgets.isEmpty())
        return;
    auto* step = new QVariantAnimation(group);
    step->setDuration(kDurationMs);
    step->setEasingCurve(QEasingCurve::InOutQuad);
    step->setStartValue(0.0);
    step->setEndValue(1.0);
    // Where each widget stands when the step begins: taken at its first value, as the
    // steps before it leave the widgets alone.
    auto from = std::make_shared<QList<double>>();
    connect(step, &QVariantAnimation::valueChanged, this, [this, widgets, from, in](const QVariant& value) {
        if (from->isEmpty())
            for (QWidget* w : widgets)
                from->append(opacityOf(w));
        const double progress = value.toDouble();
        const double target = in ? 1.0 : 0.0;
        // A fade-out taken up at 0.6 stands at 0.3 halfway: 0.6 + (0 - 0.6) * 0.5.
        for (qsizetype i = 0; i < widgets.size(); ++i)
            setOpacity(widgets[i], from->at(i) + (target - from->at(i)) * progress);
    });
    group->addAnimation(step);
}

void RoundingBlockAnimation::start(QSequentialAnimationGroup* group)
{
    // An empty group is deleted here, as it would otherwise linger as a child of this object.
    if (group->animationCount() == 0) {
        delete group;
        return;
    }
    m_run = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void RoundingBlockAnimation::growThenFadeIn(QWidget* shown, QWidget* hiddenAtOnce)
{
    stop();
    setOpacity(hiddenAtOnce, 0.0);
    // Already tall, so changing between minutes and inherited text swaps them with no run.
    if (m_height >= m_tall) {
        setOpacity(shown, 1.0);
        return;
    }
    if (opacityOf(shown) > 0.0)
        setOpacity(shown, 0.0); // revealed only once the block is tall
    auto* group = new QSequentialAnimationGroup(this);
    addHeightStep(group, m_tall);
    addFadeStep(group, {shown}, true);
    start(group);
}

void RoundingBlockAnimation::showMinutes() { growThenFadeIn(m_minutes, m_inherited); }

void RoundingBlockAnimation::showInherited() { growThenFadeIn(m_inherited, m_minutes); }

void RoundingBlockAnimation::showNeither()
{
    stop();
    auto* group = new QSequentialAnimationGroup(this);
    addFadeStep(group, {m_minutes, m_inherited}, false);
    addHeightStep(group, m_short);
    start(group);
}
