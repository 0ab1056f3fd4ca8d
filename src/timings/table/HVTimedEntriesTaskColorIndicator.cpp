/*
 * Shows a table row's colour, notes and running state as a small round dot. Handing over an object
 * stores a weak handle and calls redraw(), which caches the fill colour and the notes flag;
 * paintEvent() reads just those and the opacity, so a later change of the object shows after
 * another redraw(). The pulse animation writes the opacity and asks for a repaint. A press goes on
 * to the parent widget, and a plain left one also schedules the info callback.
 */
#include "timings/table/HVTimedEntriesTaskColorIndicator.h"

#include "timings/data/TimingsIndicatorLook.h"

#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/Scheduler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

const QString kClickKey = QStringLiteral("continueMouseDown");

} // namespace

HVTimedEntriesTaskColorIndicator::HVTimedEntriesTaskColorIndicator(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAccessibleName(tr("Task colour"));
}

HVTimedEntriesTaskColorIndicator::~HVTimedEntriesTaskColorIndicator()
{
    // The scheduled click callback captures this, so it must not outlive the widget.
    Scheduler::shared().cancelAll(this);
}

HVTimingSetOrTiming* HVTimedEntriesTaskColorIndicator::item() const
{
    ManagedObject* object = m_object.get();
    // An object can be marked deleted while the handle still reaches it; both cases count as no
    // item.
    if (!object || object->isDeleted())
        return nullptr;
    return dynamic_cast<HVTimingSetOrTiming*>(object);
}

void HVTimedEntriesTaskColorIndicator::setTimingSetOrTiming(HVTimingSetOrTiming* item)
{
    // The handle holds a ManagedObject, so the item is cast across to that base and back in
    // item(). A null item empties the handle, and redraw() then keeps the former colour and mark.
    m_object = WeakObjectHandle<ManagedObject>(dynamic_cast<ManagedObject*>(item));
    redraw();
}

void HVTimedEntriesTaskColorIndicator::redraw()
{
    HVTimingSetOrTiming* shown = item();
    if (!shown)
        return;
    if (const auto* set = dynamic_cast<const HVCDTimingSet*>(shown)) {
        m_fill = set->displayColor();
        m_notesAvailable = false;
        for (const HVCDTiming* timing : set->timings())
            if (!timing->note().isEmpty()) {
                m_notesAvailable = true;
                break;
            }
    } else if (const auto* timing = dynamic_cast<const HVCDTiming*>(shown)) {
        const QList<HVCDTimingSet*> sets = timing->timingSets();
        // A timing in several sets takes the colour of the first; one in no set is gray.
        m_fill = sets.isEmpty() ? QColor(Qt::gray) : sets.first()->displayColor();
        m_notesAvailable = !timing->note().isEmpty();
    }
    update();
}

bool HVTimedEntriesTaskColorIndicator::isPulsing() const
{
    return m_pulse && m_pulse->state() == QAbstractAnimation::Running;
}

void HVTimedEntriesTaskColorIndicator::setRunning(bool running)
{
    m_running = running;
    if (running && !isPulsing()) {
        if (!m_pulse) {
            m_pulse = new QVariantAnimation(this);
            // 0.33 to 1 in a second and back, without end.
            m_pulse->setDuration(2000);
            m_pulse->setKeyValueAt(0.0, 0.33);
            m_pulse->setKeyValueAt(0.5, 1.0);
            m_pulse->setKeyValueAt(1.0, 0.33);
            // The easing runs over the whole 2 s loop, not over each half: at 500 ms the progress
            // 0.25 is eased to about 0.146, which gives an opacity of about 0.53.
            m_pulse->setEasingCurve(QEasingCurve::InOutSine);
            m_pulse->setLoopCount(-1);
            connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                m_opacity = value.toDouble();
                update();
            });
        }
        m_pulse->start();
    } else if (!running && isPulsing()) {
        m_pulse->stop();
        // Stopping leaves the animation's last value in place, so the dot is set back to full
        // opacity here.
        m_opacity = 1.0;
        update();
    }
}

void HVTimedEntriesTaskColorIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF dot = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The shadow: the dot's ring blurred by 1.5 points, one point down.
    QColor shadow = TimingsIndicatorLook::shadowColor(m_fill);
    for (int ring = 3; ring >= 1; --ring) {
        // The factor compounds: the rings get 0.45, 0.2025 and about 0.09 of the starting alpha,
        // the widest first. They overlap, so the shadow grows denser inwards.
        shadow.setAlphaF(shadow.alphaF() * 0.45f);
        // This also holds for the dot and the notes mark below, which are drawn without an
        // outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(dot.translated(0, 1).adjusted(-ring * 0.5, -ring * 0.5, ring * 0.5, ring * 0.5));
    }
    painter.setBrush(m_fill);
    painter.drawEllipse(dot);
    // The lines are placed from the widget's bottom edge: at a height of 18 their tops lie at y
    // 10, 8 and 6.
    if (m_notesAvailable) {
        painter.setBrush(TimingsIndicatorLook::notesMarkColor(m_fill));
        // Three lines 8 × 1, their bottoms 7, 9 and 11 points above the dot's bottom edge.
        for (double y : {7.0, 9.0, 11.0})
            painter.drawRect(QRectF(5.5, height() - y - 1.0, 8.0, 1.0));
    }
}

void HVTimedEntriesTaskColorIndicator::mousePressEvent(QMouseEvent* event)
{
    // The table beneath selects the row.
    event->ignore();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Qt's default double-click handler calls this one, hence the test of the type. Returning
    // before the cancel leaves the first click's request pending.
    if (control || event->type() == QEvent::MouseButtonDblClick || event->button() != Qt::LeftButton)
        return;
    // A new plain click restarts the delay, so at most one request waits.
    Scheduler::shared().cancel(this, kClickKey);
    Scheduler::shared().scheduleAfter(this, kClickKey, kClickDelay, [this] {
        if (m_showInfo)
            m_showInfo();
    });
}
