/*
 * Keeps one window for the drag label and moves it along with the pointer. show() makes the window
 * when there is none, redraws it only when the text or the asked size has changed, and otherwise
 * just moves and raises it. sizeFor() measures, HVDragMousePointerView draws, and hide() keeps the
 * window and its picture for the next show().
 */
#include "controls/drag/HVDragPointerLabel.h"

#include "controls/drawing/Compositing.h"
#include "controls/drag/HVDragMousePointerView.h"
#include "util/colours/HVColorManager.h"

#include <QBitmap>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

HVDragPointerLabel::~HVDragPointerLabel()
{
    // The window has no parent that would delete it.
    delete m_window.data();
}

QSize HVDragPointerLabel::sizeFor(const QString& text, QSize size)
{
    const QFontMetricsF metrics(HVColorManager::sharedColorManager().mousePointerLabelFontAttrs().font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The text's left edge (27), its right margin (6); the box's top (18), one point of air
    // above the first line, and the last line's bottom 6 above the label's.
    const int width = int(std::ceil(27 + widest + 6));
    // Two lines with a spacing of 15 need 18 + 1 + 30 + 6 = 55 points.
    const int height = int(std::ceil(18 + 1 + lines.size() * metrics.lineSpacing() + 6));
    return {std::max(size.width(), width), std::max(size.height(), height)};
}

void HVDragPointerLabel::show(const QString& text, QSize size, QPoint globalPointer, double devicePixelRatio)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    if (!m_window) {
        m_window = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                           Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
        m_window->setObjectName(QStringLiteral("dragPointerLabel"));
        m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_window->setAttribute(Qt::WA_TranslucentBackground);
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        // A new window has no picture yet: forgetting the text forces the redraw below, even for
        // the same label as before.
        m_text.clear();
    }
    // Compares the size asked for, not the grown one, so that repeating a call does not redraw.
    if (m_text != text || m_askedSize != size) {
        m_text = text;
        m_askedSize = size;
        const QSize shown = sizeFor(text, size);
        const HVDragMousePointerView view(shown, text);
        m_window->setPixmap(view.pixmap(devicePixelRatio));
        m_window->resize(shown);
        // The mask is made at ratio 1 to match the window's size in points, whatever pixels the
        // pixmap has.
        if (Compositing::isCompositingManagerRunning())
            m_window->clearMask();
        else
            m_window->setMask(QBitmap::fromImage(view.image(1.0).createAlphaMask(Qt::ThresholdAlphaDither)));
    }
    // With the pointer at (400, 300) the window goes to (385, 285).
    m_window->move(globalPointer - kHotSpot);
    m_window->show();
    m_window->raise();
}

void HVDragPointerLabel::hide()
{
    if (m_window)
        m_window->hide();
}

bool HVDragPointerLabel::isShown() const
{
    return m_window && m_window->isVisible();
}

QString HVDragPointerLabel::text() const
{
    // hide() leaves m_text as it is, so visibility decides what is returned.
    return isShown() ? m_text : QString();
}
