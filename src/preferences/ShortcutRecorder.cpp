/*
 * Turns key events into a candidate combination and hands it to the owner's callbacks.
 * `m_recording` decides how input is read: idle, a click, Space or Return starts recording;
 * recording, event() claims the key first and keyPressEvent() then judges it. The recorder does
 * not store what it records: `offer` and `clearRequested` tell the owner, and the value shown
 * changes when setValue() is called. `m_held` is the live modifier state, used just for the label
 * and its colour. Whatever changes these fields calls update(), and painting reads them afresh.
 */
#include "preferences/ShortcutRecorder.h"

#include "platform/Feedback.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Screen readers meet a recorder as a button whose value is its label.
class RecorderAccessible : public QAccessibleWidget
{
public:
    explicit RecorderAccessible(ShortcutRecorder* recorder) : QAccessibleWidget(recorder, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override
    {
        // Value and description both give the text painted at that moment; other kinds, such as
        // the name, come from the base class.
        if (t == QAccessible::Value || t == QAccessible::Description)
            return static_cast<ShortcutRecorder*>(widget())->labelText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* recorderAccessible(const QString& className, QObject* object)
{
    // The class name and widget check come before the static_cast, which is unchecked. Null for
    // other objects lets Qt go on to its other factories.
    if (className == QLatin1String("ShortcutRecorder") && object && object->isWidgetType())
        return new RecorderAccessible(static_cast<ShortcutRecorder*>(object));
    return nullptr;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(QWidget* parent) : QWidget(parent)
{
    // A function-local static, so the factory is installed once, by the first recorder made,
    // however many follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(recorderAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QSize ShortcutRecorder::sizeHint() const { return {200, 24}; }

// Neither emits a signal nor ends a recording; an empty optional shows the recorder as holding
// nothing.
void ShortcutRecorder::setValue(std::optional<QKeyCombination> value)
{
    m_value = value;
    update();
}

QString ShortcutRecorder::labelText() const
{
    return HotKeyRecording::label(m_value, m_recording, m_held);
}

void ShortcutRecorder::startRecording()
{
    if (m_recording)
        return;
    m_recording = true;
    m_held = {};
    // Focus moves before recordingBegan is sent: in an active window, another recorder that was
    // recording loses the focus here and sends its recordingEnded first. `m_recording` is already
    // set, so listeners find isRecording() true.
    setFocus(Qt::OtherFocusReason);
    update();
    emit recordingBegan();
}

// Several paths end here, and one stop can cause another, such as a hide after a focus loss. The
// guard keeps it to one recordingEnded for each recordingBegan.
void ShortcutRecorder::stopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    m_held = {};
    update();
    emit recordingEnded();
}

// A square as wide as the control is high, at the right end: at 200 by 24 it covers x 176 to 199.
// Clicks and painting both use it, so they stay in step.
QRect ShortcutRecorder::clearMarkRect() const
{
    return QRect(width() - height(), 0, height(), height());
}

bool ShortcutRecorder::event(QEvent* event)
{
    // While recording every key is ours: the window's shortcuts and menu keys do not fire.
    if (event->type() == QEvent::ShortcutOverride && m_recording) {
        // Accepting the override makes Qt deliver the same key as an ordinary key press, which
        // keyPressEvent() then handles.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ShortcutRecorder::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Matches the condition under which the mark is painted. During a recording a click there
    // falls through to startRecording(), which then does nothing.
    if (!m_recording && m_value && clearMarkRect().contains(event->position().toPoint())) {
        if (clearRequested)
            clearRequested();
        return;
    }
    startRecording();
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    if (!m_recording) {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
            startRecording();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::Key key = Qt::Key(event->key());
    // State bits outside the mask are dropped, so they can neither enter the combination nor spoil
    // the comparisons with NoModifier below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & HotKeyRecording::kAllowedModifiers;
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_AltGr:
        // A modifier key alone does not complete a combination; it just refreshes the label.
        m_held = modifiers;
        update();
        return;
    default:
        break;
    }
    // Escape counts as cancel just when bare; with an allowed modifier it goes on as a candidate.
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        // Stops first, so `clearRequested` runs with the recorder idle. With no value there is
        // nothing to clear and the key merely ends the recording.
        stopRecording();
        if (m_value && clearRequested)
            clearRequested();
        return;
    }
    const QKeyCombination candidate(modifiers, key);
    if (!HotKeyRecording::recorderTakes(candidate) && !HotKeyRecording::keyName(key).isEmpty()) {
        Feedback::shared().playRefusalSound();
        return;
    }
    if (offer && offer(candidate) == Answer::KeepRecording) {
        // After a refusal the held modifiers are forgotten, so the label starts over for the next
        // try.
        m_held = {};
        update();
        return;
    }
    // Reached when `offer` answers Stop, and also when no `offer` is set; the candidate is not
    // kept here.
    stopRecording();
}

void ShortcutRecorder::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_recording) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    Qt::KeyboardModifiers held = event->modifiers() & HotKeyRecording::kAllowedModifiers;
    // The released modifier key is still in the event's state on X11.
    switch (event->key()) {
    case Qt::Key_Control: held &= ~Qt::ControlModifier; break;
    case Qt::Key_Alt: held &= ~Qt::AltModifier; break;
    // With Ctrl+Shift down and Shift let go, the state still reads Ctrl+Shift; removing Shift
    // leaves Ctrl for the label.
    case Qt::Key_Shift: held &= ~Qt::ShiftModifier; break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: held &= ~Qt::MetaModifier; break;
    default: break;
    }
    m_held = held;
    update();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    // A sheet over the window takes the focus for a while; recording goes on under it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        stopRecording();
    QWidget::focusOutEvent(event);
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    // A recorder hidden while recording, for instance with its pane, still reports the end.
    stopRecording();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a one-pixel pen on the pixels. At height 24 the frame is 23
    // high and the radius 11.5, giving fully round ends.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = frame.height() / 2.0;
    painter.setPen(QPen(m_recording ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid),
                        m_recording ? 2.0 : 1.0));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(frame, radius, radius);

    QRect textRect = rect().adjusted(int(radius), 0, -int(radius), 0);
    if (!m_recording && m_value) {
        // The clear mark: a small circle with a cross.
        const QRectF mark = QRectF(clearMarkRect()).adjusted(6, 6, -6, -6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Mid));
        painter.drawEllipse(mark);
        painter.setPen(QPen(palette().color(QPalette::Base), 1.5));
        // At height 24 the circle is 12 across; 30% off each side leaves a cross of 4.8.
        const QRectF cross = mark.adjusted(mark.width() * 0.3, mark.height() * 0.3, -mark.width() * 0.3,
                                           -mark.height() * 0.3);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        // Narrows the text area so that a long label is elided before the mark.
        textRect.setRight(clearMarkRect().left());
    }
    // The placeholder colour needs both no value and no modifiers held in a recording; a recorder
    // with a value keeps the normal colour while it records.
    const bool placeholder = !m_value && !(m_recording && m_held != Qt::NoModifier);
    painter.setPen(palette().color(placeholder ? QPalette::PlaceholderText : QPalette::Text));
    painter.drawText(textRect, Qt::AlignCenter, fontMetrics().elidedText(labelText(), Qt::ElideRight, textRect.width()));
}
