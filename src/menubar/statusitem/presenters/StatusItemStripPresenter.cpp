/*
 * Shows the status item as a small frameless window near the top right corner of the primary
 * screen. The model decides what to show and calls in with lengths, redraws and menus; the strip
 * stores only the length, the turning pointer, the seconds counter and the menu view, and reads
 * the rest from the model at each paint. Mouse, palette and geometry events go the other way, to
 * the model. A length change leads through place() to a move or resize event, which tells the
 * model that the item's geometry may have changed.
 */
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"

#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/drawing/HVStatusItemSecondsView.h"
#include "menubar/statusitem/drawing/ModelSecondsCounterHost.h"
#include "menubar/statusitem/drawing/StatusItemDrawing.h"
#include "menubar/statusitem/menu/StatusItemMenuView.h"

#include "platform/Clock.h"

#include <QApplication>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

// The window flags refuse focus, so a click on the strip leaves the keyboard with the window in
// use.
StatusItemStripPresenter::StatusItemStripPresenter(StatusItemModel& model)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_model(model)
{
    setObjectName(QStringLiteral("HVStatusItemStrip"));
    setWindowTitle(QStringLiteral("Horavant status item"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAccessibleName(QStringLiteral("Horavant status item"));
    setMouseTracking(true);
    // Gives the model its starting style; changeEvent later passes on only differences from it.
    m_model.handleInterfaceStyleChanged(desktopIsDark());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, &StatusItemStripPresenter::screenChanged);
}

StatusItemStripPresenter::~StatusItemStripPresenter()
{
    // The menu view is created without a parent widget, so Qt's parent ownership does not cover
    // it. It is null if no menu was ever popped up.
    delete m_menu;
}

StatusItemSecondsCounter* StatusItemStripPresenter::addSecondsCounter()
{
    // The host comes first because the view is built on a reference to it; removeSecondsCounter
    // drops the two in the opposite order.
    m_secondsHost = std::make_unique<ModelSecondsCounterHost>(m_model);
    m_seconds = std::make_unique<HVStatusItemSecondsView>(*m_secondsHost, [this] { update(); });
    return m_seconds.get();
}

void StatusItemStripPresenter::setPointerRotating(bool rotating)
{
    const std::optional<StatusItemPointer> pointer = m_model.images().pointer;
    // Without a pointer in the model's images there is nothing to turn, so this counts as a stop
    // even when `rotating` is true.
    if (!rotating || !pointer) {
        m_pointer.reset();
        if (m_pointerTurn)
            m_pointerTurn->stop();
        update();
        return;
    }
    // A new design or timing: a new pointer, turning from twelve o'clock.
    m_pointer.emplace(pointer->frame, pointer->darkMode);
    // The start time comes from the same clock that paintEvent reads, so each paint can work out
    // the angle from the elapsed time. The timer merely asks for repaints, about 30 a second, and
    // a late tick does not slow the turn.
    m_pointer->startRotating(Clock::shared().now().timeIntervalSinceReferenceDate());
    if (!m_pointerTurn) {
        m_pointerTurn = new QTimer(this);
        m_pointerTurn->setInterval(33);
        connect(m_pointerTurn, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }
    m_pointerTurn->start();
    update();
}

void StatusItemStripPresenter::removeSecondsCounter()
{
    m_seconds.reset();
    m_secondsHost.reset();
    update();
}

bool StatusItemStripPresenter::desktopIsDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

double StatusItemStripPresenter::maximumLength() const
{
    // A third of the available width: 640 on a screen 1920 wide.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() / 3.0 : 400.0;
}

void StatusItemStripPresenter::place()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Rounded up so that a fractional length is not cut off: 100.2 gives 101. A length of zero
    // still gives a window one pixel wide.
    const int width = std::max(1, int(std::ceil(m_length)));
    const int height = int(StatusItemDrawing::kBarHeight);
    if (!screen) {
        resize(width, height);
        return;
    }
    const QRect available = screen->availableGeometry();
    // QRect::right() is left + width - 1, so the 1 is added back to get the true edge. The right
    // edge stays fixed and the strip grows to the left.
    setGeometry(available.right() + 1 - kMargin - width, available.top() + kMargin, width, height);
}

void StatusItemStripPresenter::screenChanged()
{
    // The strip moves first, so the model finds it at its new place when told.
    place();
    m_model.statusBarDidMove(true);
}

void StatusItemStripPresenter::setLength(double width)
{
    if (width == m_length)
        return;
    m_length = width;
    place();
}

void StatusItemStripPresenter::redraw()
{
    const QString time = m_model.showTime() ? m_model.time().value_or(QString()) : QString();
    setAccessibleDescription(m_model.showTaskName() ? m_model.fullTaskName() + QLatin1Char(' ') + time : time);
    update();
}

bool StatusItemStripPresenter::isListed() const
{
    // Compares the unrounded length, and a length equal to the limit still fits.
    return m_length <= maximumLength();
}

void StatusItemStripPresenter::show()
{
    place();
    // Qualified because this class's own show() hides QWidget's; a bare call would recurse without
    // end.
    QWidget::show();
    raise();
}

void StatusItemStripPresenter::close()
{
    if (m_menu)
        m_menu->close();
    hide();
}

void StatusItemStripPresenter::popUpRecentTasksMenu(const QList<StatusItemMenuItem>& items)
{
    // Made at the first use and kept; later calls only replace its items.
    if (!m_menu)
        m_menu = new StatusItemMenuView(m_model.menus(), StatusItemMenuView::Form::Strip);
    m_menu->setItems(items);
    // The strip's bottom left corner in screen coordinates, so the menu hangs under it.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void StatusItemStripPresenter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted from back to front: bar colour, the model's picture, the pointer, then the seconds
    // counter.
    painter.fillRect(rect(), StatusItemAppearance::barColour(m_model.isDarkMode()));
    StatusItemDrawing::drawingPass(m_model, width()).paint(painter);
    if (m_pointer) {
        // The pointer's frame counts from the item's bottom.
        m_pointer->paint(painter, turnedOver(m_pointer->frame(), height()).topLeft(),
                         Clock::shared().now().timeIntervalSinceReferenceDate());
    }
    if (m_seconds && !m_seconds->isHidden()) {
        // The counter's frame counts from the item's bottom; it is as far from the top.
        const QRectF frame = HVStatusItemSecondsView::frame(width(), height());
        // Shifts the painter's origin for everything after it, so the counter has to stay the last
        // thing drawn.
        painter.translate(turnedOver(frame, height()).topLeft());
        m_seconds->picture(frame.size()).paint(painter);
    }
}

void StatusItemStripPresenter::mousePressEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (event->button() == Qt::LeftButton)
        m_model.mouseDown(x, event->modifiers());
    else if (event->button() == Qt::RightButton)
        m_model.rightMouseDown(x);
    event->accept();
}

void StatusItemStripPresenter::enterEvent(QEnterEvent*)
{
    m_model.mouseEntered();
}

void StatusItemStripPresenter::leaveEvent(QEvent*)
{
    m_model.mouseExited();
}

void StatusItemStripPresenter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = desktopIsDark();
        // Palettes can change without crossing between light and dark; the model hears only of a
        // real switch.
        if (dark != m_model.isDarkMode())
            m_model.handleInterfaceStyleChanged(dark);
    }
    QWidget::changeEvent(event);
}

// The strip keeps its right edge, so a new length moves its centre: the panels follow.
void StatusItemStripPresenter::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_model.itemGeometryMayHaveChanged();
}

void StatusItemStripPresenter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_model.itemGeometryMayHaveChanged();
}
