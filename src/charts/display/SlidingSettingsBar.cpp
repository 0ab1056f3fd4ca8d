/*
 * Places a row of items and the settings button from a single number, m_offset. slideTo() animates
 * it from its present value to a target, and each step passes through showOffset() to place(),
 * which turns it into pixel positions. place() also runs on a resize and after a layout request of
 * the items, so a new item width is taken up at any offset.
 */
#include "charts/display/SlidingSettingsBar.h"

#include "charts/display/HVToolbarSettingsButton.h"

#include "controls/buttons/HVPopUpButton.h"
#include "platform/Scheduler.h"

#include <QHBoxLayout>
#include <QVariantAnimation>

#include <cmath>

SlidingSettingsBar::SlidingSettingsBar(const QString& objectName, const QString& buttonKind,
                                       std::function<bool()> shiftHeld, QWidget* parent)
    : QWidget(parent), m_shiftHeld(std::move(shiftHeld))
{
    setObjectName(objectName);
    m_items = new QWidget(this);
    m_layout = new QHBoxLayout(m_items);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_button = new HVToolbarSettingsButton(buttonKind, this);
    m_items->installEventFilter(this);
}

SlidingSettingsBar::~SlidingSettingsBar()
{
    Scheduler::shared().cancelAll(this);
    if (m_slide)
        m_slide->stop();
}

double SlidingSettingsBar::buttonLeft(double offset, double itemsWidth, double leading)
{
    // With a leading of 8 and items 100 wide, the button goes from 1 at offset 0 to 1 + 113 = 114
    // at offset 1, while the items go from -105 to 8.
    return 1.0 + offset * (leading + itemsWidth + kGap - 1.0);
}

double SlidingSettingsBar::itemsLeft(double offset, double itemsWidth, double leading)
{
    return buttonLeft(offset, itemsWidth, leading) - kGap - itemsWidth;
}

double SlidingSettingsBar::itemsWidth() const
{
    return m_items->sizeHint().width();
}

QSize SlidingSettingsBar::sizeHint() const
{
    return {int(kLeading + itemsWidth() + kGap + m_button->width() + 2), 24};
}

bool SlidingSettingsBar::isSliding() const
{
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

void SlidingSettingsBar::slideTo(double target)
{
    if (m_slide)
        m_slide->stop();
    const bool slow = m_shiftHeld && m_shiftHeld();
    m_lastSlideDuration = slow ? 2.0 : 0.2;
    auto* slide = new QVariantAnimation(this);
    slide->setStartValue(m_offset);
    slide->setEndValue(target);
    // The time does not depend on the distance: a slide turned back halfway takes as long as a
    // whole one.
    slide->setDuration(int(m_lastSlideDuration * 1000));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { showOffset(v.toDouble()); });
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlidingSettingsBar::showOffset(double offset)
{
    m_offset = offset;
    place();
}

void SlidingSettingsBar::finishAnimations()
{
    if (m_slide) {
        // Stopping leaves m_offset at the last step shown, so the end value is read and stored by
        // hand.
        const double end = m_slide->endValue().toDouble();
        m_slide->stop();
        m_offset = end;
    }
    for (HVPopUpButton* popUp : m_items->findChildren<HVPopUpButton*>())
        popUp->finishAnimations();
    place();
}

void SlidingSettingsBar::place()
{
    m_items->adjustSize();
    const double w = itemsWidth();
    const int h = height();
    m_items->setGeometry(int(std::round(itemsLeft(m_offset, w, kLeading))), std::max(0, (h - 21) / 2), int(w), 21);
    // Hiding the items at 0 also keeps the keyboard focus from reaching controls that are out of
    // sight.
    m_items->setVisible(m_offset > 0.0);
    m_button->move(int(std::round(buttonLeft(m_offset, w, kLeading))), std::max(0, (h - m_button->height()) / 2));
}

bool SlidingSettingsBar::eventFilter(QObject* watched, QEvent* event)
{
    // Queued because place() resizes m_items, which is still being sent this event.
    if (watched == m_items && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void SlidingSettingsBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}
