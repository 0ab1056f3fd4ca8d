/*
 * Shows a row of images over an inset track and moves a child knob widget to mark the selected
 * one. Mouse and keyboard input both end in activate, which selects through setSelectedSegment and
 * then reports the user's action, while code that calls setSelectedSegment directly causes only
 * the change signal. m_location holds the knob's logical position and may run ahead of the widget
 * during a slide; drags, clicks and resizes all work from it. One animation object serves every
 * slide, so whatever places the knob directly must stop it first.
 */
#include "controls/buttons/HVSegmentedControl.h"

#include "controls/buttons/HVKnobView.h"
#include "controls/drawing/InsetTrack.h"
#include "controls/buttons/SegmentedKnobGeometry.h"
#include "model/records/HVUserDefaults2.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QString kDataSelectionMode = QStringLiteral("DataSelectionMode");
const QString kTimeIntervalDuration = QStringLiteral("TimeIntervalDuration");

// The platform's ease-out curve.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// Assistive technology sees the control as a list of tabs: its name is its identifier (or
// the name set on it), its description the selected segment's tool tip.
QAccessibleInterface* accessibleSegmentedControl(const QString& className, QObject* object)
{
    // Returning null for other classes lets Qt go on to its other accessibility factories.
    if (className == QLatin1String("HVSegmentedControl") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::PageTabList);
    return nullptr;
}

} // namespace

HVSegmentedControl::HVSegmentedControl(int segmentCount, QWidget* parent)
    : QWidget(parent), m_knob(new HVKnobView(this))
{
    // The static local makes the installation happen once per process, with the first control,
    // however many follow.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleSegmentedControl);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    // The length of m_images is the segment count, so both lists get the same size here and are
    // never resized later; the index checks for tool tips rely on that. A negative count gives no
    // segments.
    m_images.resize(std::max(0, segmentCount));
    m_toolTips.resize(std::max(0, segmentCount));
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kHeight);
    // Needs the lists above, as sizeHint multiplies by their length, and must precede the knob's
    // placement, which reads width().
    resize(sizeHint());
    m_knob->setGeometry(0, 0, kSegmentWidth, kHeight - 1);
    moveKnobTo(SegmentedKnob::knobX(width(), segmentCount, m_selected));
}

QSize HVSegmentedControl::sizeHint() const { return {kSegmentWidth * std::max(1, segmentCount()), kHeight}; }

double HVSegmentedControl::segmentWidth() const { return SegmentedKnob::segmentWidth(width(), segmentCount()); }

void HVSegmentedControl::setSegmentImage(int segment, const QImage& image)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_images[segment] = image;
    update();
    // The knob is a widget of its own that paints the image of the segment beneath it, so it needs
    // its own repaint.
    m_knob->update();
}

QImage HVSegmentedControl::segmentImage(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_images[segment] : QImage();
}

void HVSegmentedControl::setSegmentToolTip(int segment, const QString& text)
{
    if (segment >= 0 && segment < segmentCount())
        m_toolTips[segment] = text;
}

QString HVSegmentedControl::segmentToolTip(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_toolTips[segment] : QString();
}

void HVSegmentedControl::setIdentifier(const QString& identifier)
{
    // The identifier names the control for assistive technology only where the caller gave
    // it no name of its own.
    if (accessibleName().isEmpty() || accessibleName() == m_identifier)
        setAccessibleName(identifier);
    // Assigned only after the check above, which needs the old identifier to recognise a name that
    // this method set earlier.
    m_identifier = identifier;
    if (identifier == kDataSelectionMode) {
        setSelectedSegment(int(HVUserDefaults2::selectionState()), false);
        const QString tips[] = {QStringLiteral("Deselect all tasks"), QStringLiteral("Select one task"),
                                QStringLiteral("Select some tasks"), QStringLiteral("Select all visible tasks")};
        // Indices past the last segment are ignored by setSegmentToolTip, so a control with fewer
        // segments simply takes the tips that fit.
        for (int i = 0; i < 4; ++i)
            setSegmentToolTip(i, tips[i]);
    } else if (identifier == kTimeIntervalDuration) {
        setSelectedSegment(int(HVUserDefaults2::timeIntervalDuration()), false);
        const QString tips[] = {QStringLiteral("Select last day"), QStringLiteral("Custom selection"),
                                QStringLiteral("Select all time")};
        for (int i = 0; i < 3; ++i)
            setSegmentToolTip(i, tips[i]);
    }
}

void HVSegmentedControl::setSelectedSegment(int index, bool animate)
{
    if (index == m_selected)
        return;
    const int x = SegmentedKnob::knobX(width(), segmentCount(), index);
    if (animate) {
        animateTo(x, kClickSlideMs);
    } else {
        // A slide left running would overwrite the new position at its next step.
        if (m_slide)
            m_slide->stop();
        moveKnobTo(x);
        m_location = x;
    }
    // Stored before the signal goes out, so a receiver reads the new index from selectedSegment(),
    // and one that sets the same index again returns at once instead of looping.
    m_selected = index;
    const QString tip = segmentToolTip(index);
    setAccessibleDescription(tip);
    emit selectedSegmentChanged(index);
}

void HVSegmentedControl::animateTo(int x, int durationMs)
{
    // The destination is taken at once, before the knob gets there, so a press during the slide is
    // tested against where the knob is going.
    m_location = x;
    if (!m_slide) {
        m_slide = new QVariantAnimation(this);
        m_slide->setEasingCurve(easeOut());
        connect(m_slide, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { moveKnobTo(value.toDouble()); });
    }
    // A slide already on its way to x keeps going.
    if (m_slide->state() == QAbstractAnimation::Running && m_slide->endValue().toDouble() == x)
        return;
    m_slide->stop();
    m_slide->setDuration(durationMs);
    // Starting from the knob's present x lets a redirected slide carry on from mid-way without a
    // jump.
    m_slide->setStartValue(double(m_knob->x()));
    m_slide->setEndValue(double(x));
    m_slide->start();
}

void HVSegmentedControl::moveKnobTo(double x)
{
    // Slides and drags give fractional positions but widgets sit on whole pixels. Unlike a plain
    // cast, floor also rounds down left of zero: -0.5 becomes -1, not 0.
    m_knob->move(int(std::floor(x)), 0);
    m_knob->update();
}

void HVSegmentedControl::offsetLocationByX(double dx)
{
    if (m_slide)
        m_slide->stop();
    // The step is added to m_location and not to the knob's x, which has lost its fraction;
    // otherwise slow drags would lag behind the pointer.
    m_location = SegmentedKnob::clampLocation(m_location + dx, width(), segmentCount());
    moveKnobTo(m_location);
}

void HVSegmentedControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || segmentCount() == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    if (!QRectF(rect()).contains(p))
        return;
    m_tracking = true;
    m_dragged = false;
    m_pressPoint = p;
    m_previousPoint = p;
    // Decided once, at the press, and kept until release: crossing the knob later doesn't turn the
    // gesture into a drag.
    m_pressOnKnob = SegmentedKnob::pressIsOnKnob(p, m_location, segmentWidth(), height());
    event->accept();
}

void HVSegmentedControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking || !(event->buttons() & Qt::LeftButton))
        return;
    // Drags that began off the knob are ignored.
    if (!m_pressOnKnob)
        return;
    const QPointF p = event->position();
    offsetLocationByX(p.x() - m_previousPoint.x());
    m_previousPoint = p;
    // Reached only by presses on the knob, so a press elsewhere that wanders still counts as a
    // click when released.
    m_dragged = true;
}

void HVSegmentedControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    const double s = segmentWidth();
    int index;
    if (m_dragged) {
        index = SegmentedKnob::snapSegment(m_location, s);
        // Must come before activate. If the selection is unchanged, setSelectedSegment returns
        // early and this slide alone brings the knob back into place. If it changed, the slide
        // requested there finds this one running and, when both aim at the same x, leaves it its
        // shorter duration.
        animateTo(int(std::trunc(s * index)), kSnapSlideMs);
    } else {
        // The press point decides, not the release point: pressing one segment and letting go over
        // another selects the first.
        index = SegmentedKnob::segmentAtX(m_pressPoint.x(), s);
        animateTo(int(std::trunc(s * index)), kClickSlideMs);
    }
    activate(index);
}

// selectedSegmentChanged, if the selection changes, is emitted before segmentActivated, which
// follows in either case.
void HVSegmentedControl::activate(int index)
{
    setSelectedSegment(index, true);
    emit segmentActivated(index);
}

void HVSegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const int last = segmentCount() - 1;
    if (last < 0 || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->key() == Qt::Key_Left ? -1 : 1;
    // With nothing selected, either arrow key picks segment 0. At the ends the index stays put:
    // with four segments and 3 selected, Right gives clamp(4, 0, 3) = 3, and segmentActivated is
    // still emitted.
    const int index = std::clamp(m_selected < 0 ? 0 : m_selected + step, 0, last);
    activate(index);
}

bool HVSegmentedControl::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update(); // the track's and the images' look
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int segment = help->pos().x() / kSegmentWidth;
        const QString tip = segmentToolTip(segment);
        // An empty tip, also the answer for a position past the last segment, hides a tip left
        // over from a neighbouring segment.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, QRect(segment * kSegmentWidth, 0, kSegmentWidth, kHeight));
        return true;
    }
    return QWidget::event(event);
}

void HVSegmentedControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The slide's end was computed for the old width, so it is dropped and the knob jumps to the
    // selected segment's place in the new one.
    if (m_slide)
        m_slide->stop();
    m_location = SegmentedKnob::knobX(width(), segmentCount(), m_selected);
    moveKnobTo(m_location);
}

bool HVSegmentedControl::activeLook() const
{
    const QWidget* w = window();
    return w->isActiveWindow() || w->isFullScreen();
}

void HVSegmentedControl::drawSegmentImage(QPainter& painter, int segment, const QRectF& frame, double opacity) const
{
    const QImage image = segmentImage(segment);
    if (image.isNull())
        return;
    // Measured in logical units so that high-resolution images are centred properly: a 32-pixel
    // image with a ratio of 2 counts as 16, and in a frame 34 by 23 at the origin it is drawn at
    // (9, 3). Flooring keeps it on whole units.
    const QSizeF size = image.deviceIndependentSize();
    const QPointF origin(std::floor(frame.x() + (frame.width() - size.width()) / 2),
                         std::floor(frame.y() + (frame.height() - size.height()) / 2));
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(origin, image);
    painter.restore();
}

void HVSegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // One row is left free at the bottom, matching the knob's height of kHeight - 1.
    const QRectF r(0, 0, width(), height() - 1);
    InsetTrack::paint(painter, r, 3.5, activeLook());
    // Dividing by at least 1 covers a control without segments. At a width of 136 with four
    // segments s is 34, and the third image's frame starts at 68.
    const double s = r.width() / std::max(1, segmentCount());
    const double opacity = activeLook() ? 0.38 : 0.15;
    for (int i = 0; i < segmentCount(); ++i)
        drawSegmentImage(painter, i, QRectF(i * s, 0, s, r.height()), opacity);
}
