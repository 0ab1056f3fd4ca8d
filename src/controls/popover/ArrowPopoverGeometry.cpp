#include "controls/popover/ArrowPopoverGeometry.h"

#include <algorithm>
#include <cmath>

namespace ArrowPopover {
namespace {

// The vertical place of the tip of the curved side outlines, as a fraction of the
// window's height from its top.
constexpr double kCurvedTipFromTop = 1.0 - 0.50926;
constexpr double kCurvedTipLeftX = 0.02;
constexpr double kCurvedTipRightInset = 3.02;
// The rows the curved outlines' body spans, as fractions of the window's height from its
// bottom (the outlines' tables).
constexpr double kCurvedBodyTopFromBottom = 0.77778;
constexpr double kCurvedBodyBottomFromBottom = 0.24074;
// How much of the content's top and bottom rows the curved body may leave out.
constexpr double kCurvedBodySlack = 1.5;

bool isSide(unsigned direction) { return direction == ArrowLeft || direction == ArrowRight; }
bool isValid(unsigned direction) { return direction >= ArrowLeft && direction <= ArrowDown; }

bool fitsInside(const QRectF& frame, const QRectF& screen)
{
    if (frame.isEmpty() || screen.isEmpty())
        return false;
    return frame.left() >= screen.left() && frame.top() >= screen.top()
        && frame.right() <= screen.right() && frame.bottom() <= screen.bottom();
}

// `origin` moved so that [origin, origin + extent] lies within [low, high] where it can;
// an extent larger than the range keeps its start at `low`.
double clampInto(double origin, double extent, double low, double high)
{
    if (extent >= high - low)
        return low;
    return std::clamp(origin, low, high - extent);
}

} // namespace

QSizeF frameSizeForContentSize(QSizeF contentSize, QSizeF arrowSize)
{
    const double grow = 2 * arrowSize.height();
    return {contentSize.width() + grow, contentSize.height() + grow};
}

QRectF contentRectForFrameSize(QSizeF frameSize, QSizeF arrowSize)
{
    const double inset = arrowSize.height();
    return QRectF(QPointF(0, 0), frameSize).adjusted(inset, inset, -inset, -inset);
}

QRectF frameForDirection(QSizeF frameSize, const QRectF& target, unsigned direction)
{
    const double w = frameSize.width();
    const double h = frameSize.height();
    // The part of the window below (right of) the target's middle is the floor of half
    // its extent; the odd pixel goes above (left of) it.
    const double sideY = target.top() + target.height() * 0.5 - (h - std::floor(h * 0.5));
    const double verticalX = target.left() + target.width() * 0.5 - std::floor(w * 0.5);
    switch (direction) {
    case ArrowLeft:
        return {target.right(), sideY, w, h};
    case ArrowRight:
        return {target.left() - w, sideY, w, h};
    case ArrowUp:
        return {verticalX, target.bottom(), w, h};
    case ArrowDown:
        return {verticalX, target.top() - h, w, h};
    default:
        return {};
    }
}

unsigned oppositeDirection(unsigned direction)
{
    switch (direction) {
    case ArrowLeft: return ArrowRight;
    case ArrowRight: return ArrowLeft;
    case ArrowUp: return ArrowDown;
    case ArrowDown: return ArrowUp;
    default: return NoArrow;
    }
}

unsigned chooseDirection(unsigned preferred, QSizeF frameSize, const QRectF& target,
                         const QRectF& screen)
{
    if (fitsInside(frameForDirection(frameSize, target, preferred), screen))
        return preferred;
    const unsigned opposite = oppositeDirection(preferred);
    if (fitsInside(frameForDirection(frameSize, target, opposite), screen))
        return opposite;
    const double roomRight = screen.right() - target.right();
    const double roomLeft = target.left() - screen.left();
    return roomRight > roomLeft ? ArrowLeft : ArrowRight;
}

Placement placeInDirection(QSizeF frameSize, const QRectF& target, unsigned direction,
                           const QRectF& screen, double cornerRadius, QSizeF arrowSize)
{
    Placement placement;
    placement.direction = direction;
    if (!isValid(direction))
        return placement;
    const QRectF ideal = frameForDirection(frameSize, target, direction);
    QRectF frame = ideal;
    if (!screen.isEmpty()) {
        frame.moveLeft(clampInto(frame.left(), frame.width(), screen.left(), screen.right()));
        frame.moveTop(clampInto(frame.top(), frame.height(), screen.top(), screen.bottom()));
    }
    placement.frame = frame;
    const bool side = isSide(direction);
    const double extent = side ? frame.height() : frame.width();
    placement.arrowCentred = side ? frame.top() == ideal.top() : frame.left() == ideal.left();
    if (placement.arrowCentred) {
        placement.arrowPosition = side ? extent * 0.5 : std::floor(extent * 0.5);
        return placement;
    }
    // Point at the target's middle, keeping the arrow's base on the straight part of the edge.
    const double targetMiddle = side ? target.center().y() - frame.top() : target.center().x() - frame.left();
    const double margin = cornerRadius + arrowSize.height() + arrowSize.width() * 0.5;
    placement.arrowPosition = margin <= extent - margin ? std::clamp(targetMiddle, margin, extent - margin)
                                                        : extent * 0.5;
    return placement;
}

Placement place(QSizeF contentSize, const QRectF& target, unsigned preferred, const QRectF& screen,
                double cornerRadius, QSizeF arrowSize)
{
    const QSizeF frameSize = frameSizeForContentSize(contentSize, arrowSize);
    unsigned direction = chooseDirection(preferred, frameSize, target, screen);
    if (!fitsInside(frameForDirection(frameSize, target, direction), screen)) {
        for (unsigned candidate : {ArrowLeft, ArrowRight, ArrowUp, ArrowDown}) {
            if (fitsInside(frameForDirection(frameSize, target, candidate), screen)) {
                direction = candidate;
                break;
            }
        }
    }
    return placeInDirection(frameSize, target, direction, screen, cornerRadius, arrowSize);
}

bool curvedSideOutlineHoldsContent(QSizeF frameSize, QSizeF arrowSize)
{
    const double h = frameSize.height();
    const double bodyTop = (1.0 - kCurvedBodyTopFromBottom) * h;
    const double bodyBottom = (1.0 - kCurvedBodyBottomFromBottom) * h;
    const double inset = arrowSize.height();
    return bodyTop <= inset + kCurvedBodySlack && bodyBottom >= h - inset - kCurvedBodySlack;
}

QPointF arrowTip(QSizeF frameSize, unsigned direction, double arrowPosition, bool arrowCentred, QSizeF arrowSize)
{
    const double w = frameSize.width();
    const double h = frameSize.height();
    if (arrowCentred && isSide(direction) && !curvedSideOutlineHoldsContent(frameSize, arrowSize)) {
        // The rounded outline's triangle at the middle of the side.
        arrowCentred = false;
        arrowPosition = h * 0.5;
    }
    switch (direction) {
    case ArrowLeft:
        return arrowCentred ? QPointF(kCurvedTipLeftX, kCurvedTipFromTop * h) : QPointF(0, std::floor(arrowPosition));
    case ArrowRight:
        return arrowCentred ? QPointF(w - kCurvedTipRightInset, kCurvedTipFromTop * h) : QPointF(w, std::floor(arrowPosition));
    case ArrowUp:
        return {std::floor(arrowPosition), 0};
    case ArrowDown:
        return {std::floor(arrowPosition), h};
    default:
        return {w * 0.5, h * 0.5};
    }
}

} // namespace ArrowPopover
