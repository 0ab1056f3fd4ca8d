#include "platform/widgets/KeyboardFocusFrame.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

KeyboardFocusFrame::KeyboardFocusFrame(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("keyboardFocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    window->installEventFilter(this);
    focusMoved(QApplication::focusWidget());
}

QRect KeyboardFocusFrame::ringAround(const QRect& visibleInWindow, const QRect& window)
{
    if (visibleInWindow.isEmpty())
        return QRect();
    return visibleInWindow.adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth).intersected(window);
}

void KeyboardFocusFrame::focusMoved(QWidget* now)
{
    QWidget* window = parentWidget();
    const bool ours = now && now != window && now->window() == window && (now->focusPolicy() & Qt::TabFocus);
    follow(ours ? now : nullptr);
}

void KeyboardFocusFrame::follow(QWidget* widget)
{
    if (m_target == widget) {
        place();
        return;
    }
    // The target and its ancestors up to the window: a move of any of them moves it.
    for (QWidget* w = m_target; w && w != parentWidget(); w = w->parentWidget())
        w->removeEventFilter(this);
    m_target = widget;
    for (QWidget* w = m_target; w && w != parentWidget(); w = w->parentWidget())
        w->installEventFilter(this);
    place();
}

void KeyboardFocusFrame::place()
{
    QWidget* window = parentWidget();
    if (!m_target || !window || !m_target->isVisible()) {
        hide();
        return;
    }
    const QRect shown = m_target->visibleRegion().boundingRect();
    const QRect ring = ringAround(QRect(m_target->mapTo(window, shown.topLeft()), shown.size()), window->rect());
    if (ring.isEmpty()) {
        hide();
        return;
    }
    // Each step repaints only what changed: a new frame repaints the old and the new one,
    // showing paints it, and a raise (which repaints the whole ring and everything under it,
    // the focused list's rows included) happens only when a widget lies above the ring.
    // A re-placement that changes none of these (a child window such as a menu added to the
    // window, a move of an ancestor that leaves the ring where it was) paints nothing.
    if (geometry() != ring)
        setGeometry(ring);
    if (!isTopmostChild())
        raise();
    if (isHidden())
        show();
}

bool KeyboardFocusFrame::isTopmostChild() const
{
    const QObjectList& siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<KeyboardFocusFrame*>(this)) + 1; i < siblings.size(); ++i) {
        const auto* widget = qobject_cast<const QWidget*>(siblings.at(i));
        if (widget && !widget->isWindow())
            return false;
    }
    return true;
}

bool KeyboardFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        if (watched != this && (watched == parentWidget() || m_target))
            place();
        break;
    case QEvent::ChildAdded:
        // A widget added to the window later is stacked above the ring.
        if (watched == parentWidget() && m_target)
            place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QList<QRect> KeyboardFocusFrame::bands(const QRect& ring)
{
    const int band = std::min({kBandWidth, ring.width() / 2, ring.height() / 2});
    if (band <= 0)
        return {ring};
    return {QRect(ring.left(), ring.top(), ring.width(), band),
            QRect(ring.left(), ring.bottom() - band + 1, ring.width(), band),
            QRect(ring.left(), ring.top() + band, band, ring.height() - 2 * band),
            QRect(ring.right() - band + 1, ring.top() + band, band, ring.height() - 2 * band)};
}

void KeyboardFocusFrame::paintEvent(QPaintEvent* event)
{
    QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    colour.setAlpha(220);
    const qreal ratio = devicePixelRatioF();
    if (m_picture.isNull() || m_pictureSize != size() || m_pictureRatio != ratio || m_pictureColour != colour) {
        makePictures(colour, ratio);
        m_pictureSize = size();
        m_pictureRatio = ratio;
        m_pictureColour = colour;
    }
    // Each part where a band meets a rectangle of the repainted region is copied under a clip
    // of that part alone: under the region's own clip (several rectangles) Qt's raster engine
    // blends a picture line by line, and hands a blend of more than about 96 lines to its
    // thread pool, whose start on the main thread costs more than the copy of a strip six
    // pixels wide.
    QPainter painter(this);
    const QList<QRect> strips = bands(rect());
    for (const QRect& repainted : event->region()) {
        for (int i = 0; i < strips.size(); ++i) {
            const QRect part = strips[i] & repainted;
            if (part.isEmpty())
                continue;
            painter.setClipRect(part);
            // Where the part's pixels are in the pictures kept (in points).
            const QPixmap* from = &m_picture;
            QPoint at = part.topLeft();
            if (!m_sides[0].isNull() && i > 0) {
                if (i == 1) {
                    at.ry() -= height() - m_picture.height();
                } else {
                    from = &m_sides[i - 2];
                    at -= strips[i].topLeft();
                }
            }
            painter.drawPixmap(part, *from,
                               QRectF(at.x() * ratio, at.y() * ratio, part.width() * ratio, part.height() * ratio));
        }
    }
}

void KeyboardFocusFrame::makePictures(const QColor& colour, qreal ratio)
{
    // The ring is stroked once into a clear picture (the same coverage and the same
    // source-over as stroking it onto the window); each paint copies the bands along the edges
    // that the repainted region reaches. Stroking the whole rounded rectangle at every paint,
    // clipped to a list's repaint under it, cost as much as that repaint's own fills.
    //
    // A tall frame's picture holds only what differs: the ring stroked around a frame of the
    // same width and a short height, whose top rows are the top band and whose bottom rows are
    // the bottom band moved up (a whole number of pixels: the same coverage), and the side
    // bands' rows, all alike (the ring's straight edges), repeated from its middle row. The
    // picture of the whole frame, mostly clear, cost its fill (a fresh 650 KB around a
    // list: page faults, 2–4 ms of the main thread as the window first shows the ring). At
    // another pixel ratio than 1 the whole frame is stroked (the tests compare at 1; at a
    // ratio that is not a whole number a move by whole points is not one by whole pixels).
    const QList<QRect> strips = bands(rect());
    const int band = strips.size() == 4 ? strips[0].height() : 0;
    const int shortHeight = 2 * band + 2;
    const bool shortForm = band == kBandWidth && height() > shortHeight && ratio == 1.0;
    const QSize pictured(width(), shortForm ? shortHeight : height());
    QImage picture(pictured * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter onPicture(&picture);
    onPicture.setRenderHint(QPainter::Antialiasing);
    onPicture.setPen(QPen(colour, kRingWidth));
    onPicture.setBrush(Qt::NoBrush);
    const qreal half = kRingWidth / 2.0;
    onPicture.drawRoundedRect(QRectF(QPointF(), QSizeF(pictured)).adjusted(half, half, -half, -half), kCornerRadius,
                              kCornerRadius);
    onPicture.end();
    m_sides[0] = QPixmap();
    m_sides[1] = QPixmap();
    if (shortForm) {
        const int row = int(band * ratio);
        const int sideWidth = int(band * ratio);
        const int sideHeight = int((height() - 2 * band) * ratio);
        for (int side = 0; side < 2; ++side) {
            const int left = side == 0 ? 0 : picture.width() - sideWidth;
            QImage strip(sideWidth, sideHeight, QImage::Format_ARGB32_Premultiplied);
            const uchar* source = picture.constScanLine(row) + left * 4;
            for (int y = 0; y < sideHeight; ++y)
                std::memcpy(strip.scanLine(y), source, size_t(sideWidth) * 4);
            strip.setDevicePixelRatio(ratio);
            m_sides[side] = QPixmap::fromImage(std::move(strip));
        }
    }
    m_picture = QPixmap::fromImage(std::move(picture));
}
