/*
 * Wraps a QVariantAnimation so that a plain function receives each value.
 */
#include "menubar/panel/window/PanelAnimation.h"

#include <QVariantAnimation>

namespace PanelAnimation {

QVariantAnimation* animate(QObject* owner, double from, double to, double seconds,
                           const std::function<void(double)>& step)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(int(seconds * 1000));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // With owner as the context object, no step runs once it is destroyed.
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step](const QVariant& value) { step(value.toDouble()); });
    // The returned pointer dangles after the animation stops, so a caller that keeps it should use
    // a QPointer.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace PanelAnimation
