/*
 * Shows one of two icons, picked afresh at each paint from a stored user default, so the picture
 * follows the setting and not the button's own flag. A change of that default, a change of the
 * window's activation and the delayed toggle after a press each lead to update(), and the next
 * paintEvent() settles icon and tooltip together. Showing the button puts an event filter on its
 * top-level window, which feeds mainWindowChanged().
 */
#include "charts/display/HVToolbarSettingsButton.h"

#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <numbers>

namespace {

// Scheduling and cancelling must use this same key, or a new press could not replace the toggle
// still waiting.
const QString kToggleState = QStringLiteral("toggleState");

QColor grey(double v)
{
    return QColor::fromRgbF(float(v), float(v), float(v), 1.0f);
}

// Fills `shape` in `fill` with a soft white shadow moved by `offset` under it.
void fillWithShadow(QPainter& painter, const QPainterPath& shape, const QColor& fill, QPointF offset, double alpha)
{
    // The shadow is filled first, so that the shape covers all of it but the rim left showing by
    // the offset.
    painter.fillPath(shape.translated(offset), QColor::fromRgbF(1, 1, 1, float(alpha)));
    painter.fillPath(shape, fill);
}

} // namespace

HVToolbarSettingsButton::HVToolbarSettingsButton(const QString& identifier, QWidget* parent)
    : QAbstractButton(parent), m_identifier(identifier), m_color(grey(0.35)), m_colorLight(grey(0.38))
{
    setCheckable(false);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("SettingsButton"));
    setAccessibleName(tr("Chart settings"));
    setFixedSize(30, 24);
    // Repaints also when something other than this button changes the default. With `this` as the
    // context, the connection ends with the button.
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == showSettingsKey(m_identifier))
            update();
    });
}

HVToolbarSettingsButton::~HVToolbarSettingsButton()
{
    // A toggle may still be waiting after a press, and its lambda captures `this`.
    Scheduler::shared().cancelAll(this);
}

QString HVToolbarSettingsButton::showSettingsKey(const QString& identifier)
{
    if (identifier == QLatin1String("bar"))
        return QStringLiteral("HVBarChartShowSettings");
    if (identifier == QLatin1String("line"))
        return QStringLiteral("HVLineChartShowSettings");
    if (identifier == QLatin1String("pie"))
        return QStringLiteral("HVPieChartShowSettings");
    // The empty key is the mark of an unknown identifier: drawsCross() then answers false and
    // paintEvent() draws nothing.
    return {};
}

bool HVToolbarSettingsButton::drawsCross() const
{
    const QString key = showSettingsKey(m_identifier);
    return !key.isEmpty() && UserDefaults::standard().boolForKey(key);
}

void HVToolbarSettingsButton::toggleState()
{
    m_checkedState = !m_checkedState;
    update();
}

void HVToolbarSettingsButton::mainWindowChanged(bool isMain)
{
    // Only the loss of activation is ignored in full screen; a gain still sets the darker greys.
    if (!isMain && window() && window()->isFullScreen())
        return;
    m_color = grey(isMain ? 0.35 : 0.62);
    m_colorLight = grey(isMain ? 0.38 : 0.63);
    update();
}

void HVToolbarSettingsButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();
    // Emitted by hand, since the base class, which would wait for the release, does not see a left
    // press. Directly connected slots have run before the toggle is scheduled.
    emit clicked(false);
    // A second press before the toggle has run replaces it, so two quick presses emit clicked
    // twice but flip the state once.
    Scheduler::shared().cancel(this, kToggleState);
    Scheduler::shared().scheduleAfter(this, kToggleState, 0.1, [this] { toggleState(); });
}

void HVToolbarSettingsButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void HVToolbarSettingsButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    QWidget* w = window();
    // A button shown again in the same window keeps its one filter; in another window the filter
    // moves along. Without a parent, window() is the button itself and there is nothing to watch.
    if (w && w != this && w != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this] { m_watchedWindow = nullptr; });
    }
}

bool HVToolbarSettingsButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow) {
        if (event->type() == QEvent::WindowActivate)
            mainWindowChanged(true);
        else if (event->type() == QEvent::WindowDeactivate)
            mainWindowChanged(false);
    }
    // The base class returns false, so the window still receives the events seen here.
    return QAbstractButton::eventFilter(watched, event);
}

void HVToolbarSettingsButton::paintEvent(QPaintEvent*)
{
    if (showSettingsKey(m_identifier).isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (drawsCross())
        drawX(painter);
    else
        drawSettings(painter);
}

// Qt's y grows downward: the icon's coordinates are mirrored about its centre (15, 12).
void HVToolbarSettingsButton::drawSettings(QPainter& painter)
{
    QPainterPath shape;
    // Both helpers take the lower edge in upward coordinates, so Qt's top edge is -(y + h):
    // rect(-6, 4, 2, 3) spans 4 to 7 upward and becomes y -7 to -4.
    const auto rect = [&](double x, double y, double w, double h) { shape.addRect(QRectF(x, -y - h, w, h)); };
    const auto oval = [&](double x, double y, double w, double h) { shape.addEllipse(QRectF(x, -y - h, w, h)); };
    rect(-6, 4, 2, 3);
    rect(4, 2, 2, 5);
    rect(-1, -2, 2, 9);
    oval(-7, 2, 4, 4);
    rect(-6, -7, 2, 8);
    oval(-2, -4, 4, 4);
    rect(-1, -7, 2, 2);
    oval(3, 0, 4, 4);
    rect(4, -7, 2, 6);
    // The bars and knobs overlap; the default odd-even rule would cut holes where they do.
    shape.setFillRule(Qt::WindingFill);
    painter.save();
    painter.translate(15, 12);
    fillWithShadow(painter, shape.simplified(), m_colorLight, QPointF(0.1, 1.1), 0.6);
    painter.restore();
    // Comparing first avoids a tooltip change event at every repaint.
    if (toolTip() != tr("Show chart settings"))
        setToolTip(tr("Show chart settings"));
}

void HVToolbarSettingsButton::drawX(QPainter& painter)
{
    QPainterPath cross;
    cross.addRect(QRectF(-6.5, -0.95, 13, 1.9));
    cross.addRect(QRectF(-0.95, -6.5, 1.9, 13));
    cross.setFillRule(Qt::WindingFill);
    painter.save();
    painter.translate(15, 12);
    painter.rotate(45.0);
    // The offset is applied in the turned coordinates, so on screen the shadow falls about 0.7 to
    // the left and 0.85 down.
    fillWithShadow(painter, cross.simplified(), m_color, QPointF(0.1, 1.1), 0.8);
    painter.restore();
    painter.save();
    QPen shadow(QColor::fromRgbF(1, 1, 1, 0.75f), 1.0);
    // Dash lengths count in pen widths, here 1: a dash of 1, a gap of 2, and the offset of 2
    // starts the line in the gap's last unit.
    shadow.setDashPattern({1.0, 2.0});
    shadow.setDashOffset(2.0);
    painter.setPen(shadow);
    painter.drawLine(QPointF(3.6, height() - 1.0 - 0.1), QPointF(3.6, height() - 21.0 - 0.1));
    QPen pen(m_color, 1.0);
    pen.setDashPattern({1.0, 2.0});
    pen.setDashOffset(2.0);
    painter.setPen(pen);
    painter.drawLine(QPointF(2.5, height() - 1.0), QPointF(2.5, height() - 21.0));
    painter.restore();
    if (toolTip() != tr("Hide chart settings"))
        setToolTip(tr("Hide chart settings"));
}
