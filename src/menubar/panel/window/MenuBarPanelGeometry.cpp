/*
 * Computes the panel's placement, drag, resize, table and menu numbers from the arguments alone,
 * keeping no state between calls. attachedPlacement gives the place that isBeyondSnapDistance
 * measures against. The drag and live-resize steps return std::nullopt when the window is to stay
 * as it is.
 */
#include "menubar/panel/window/MenuBarPanelGeometry.h"

#include "util/dates/NumberAdditions.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace MenuBarPanelGeometry {

double arrowRoom(const QString& identifier)
{
    return identifier == kNotePanel ? kNoteArrowRoom : kArrowRoom;
}

AttachedPlacement attachedPlacement(const QRectF& anchor, const QSizeF& panel, const QRectF& area)
{
    const double centre = anchor.x() + anchor.width() / 2;
    const double right = centre + panel.width() / 2;
    const double maxX = area.x() + area.width();
    // With the anchor's centre at 1820, a panel 400 wide and an area ending at 1920, the right
    // edge would be at 2020, so x moves left by 2020 - 1920 + 11 = 111 to 1509. The next line lets
    // the area's left edge win when both limits cannot hold.
    double x = centre - panel.width() / 2 - std::max(0.0, right - maxX + kRightMargin);
    x = std::max(x, area.x());

    double y = std::max(anchor.y() + anchor.height(), area.y());
    const double areaBottom = area.y() + area.height();
    // The panel goes above the anchor if it fits there, else against the area's bottom; one taller
    // than the area keeps its top edge inside.
    if (y + panel.height() > areaBottom) {
        const double above = anchor.y() - panel.height();
        y = above >= area.y() ? above : std::max(area.y(), areaBottom - panel.height());
    }
    return {QPointF(x, y), centre - panel.width() / 2 - x};
}

QRectF frameAfterAttaching(const QRectF& frame, bool attached, const QString& identifier)
{
    const double room = arrowRoom(identifier);
    QRectF result = frame;
    result.setHeight(frame.height() + (attached ? room : -room));
    return result;
}

std::optional<QSizeF> minimumSize(const QString& identifier, bool attached)
{
    if (identifier == kMainPanel)
        return attached ? QSizeF(400, 166) : QSizeF(400, 155);
    if (identifier == kNotePanel)
        return attached ? QSizeF(330, 194) : QSizeF(330, 173);
    return std::nullopt;
}

bool isBeyondSnapDistance(const QRectF& frame, const AttachedPlacement& attached, double snapDistance)
{
    // Both centres use the present width, so dx is the difference of the left edges. An offset of
    // (15, 20) gives exactly 25, which is not beyond a distance of 25.
    const double dx = (frame.x() + frame.width() / 2) - (attached.origin.x() + frame.width() / 2);
    const double dy = frame.y() - attached.origin.y();
    return std::sqrt(dx * dx + dy * dy) > snapDistance;
}

std::optional<QPointF> draggedOrigin(QPointF startOrigin, QPointF startMouse, QPointF mouse, bool attached,
                                     QPointF currentOrigin)
{
    const double y = startOrigin.y() + (mouse.y() - startMouse.y());
    if (attached && y < currentOrigin.y())
        return std::nullopt;
    return QPointF(startOrigin.x() + (mouse.x() - startMouse.x()), y);
}

QPointF originAfterDrop(const QRectF& frame, const QRectF& area)
{
    const double lowestTop = area.y() + area.height() - kArrowRoom - kStatusBarThickness;
    if (frame.y() > lowestTop)
        return QPointF(frame.x(), lowestTop);
    return frame.topLeft();
}

std::optional<QRectF> attachedLiveResizeFrame(const QRectF& start, bool rightEdge, double mouseX,
                                              const QRectF& proposed)
{
    auto heightAllowed = [](double h) { return h >= kMinimumLiveHeight && h <= kMaximumLiveHeight; };
    if (proposed.width() == start.width()) {
        if (proposed.height() == start.height() && proposed.y() == start.y())
            return std::nullopt;
        return proposed;
    }
    double height = start.height();
    // A proposed height outside the limits is ignored while the width still changes; the check at
    // the end drops the step only if the starting height is itself out of range.
    if (proposed.height() != start.height() && heightAllowed(proposed.height()))
        height = proposed.height();

    // d is how far the dragged edge has moved outwards, and the other side moves as much. From x
    // 500 and width 400, a right edge pulled to 950 gives d = 50, width 500 and x 450.
    const double d = rightEdge ? mouseX - start.x() - start.width() : start.x() - mouseX;
    double width = 2 * d + start.width();
    double x = start.x() - d;
    // At either limit x is worked out again from the start frame, so that the centre stays put.
    if (width < kMinimumWidth) {
        width = kMinimumWidth;
        x = start.x() - (kMinimumWidth - start.width()) / 2;
    } else if (width > kMaximumLiveWidth) {
        width = kMaximumLiveWidth;
        x = start.x() - (kMaximumLiveWidth - start.width()) / 2;
    }
    if (!heightAllowed(height))
        return std::nullopt;
    return QRectF(x, start.y(), width, height);
}

double totalTimeContainerOffset(double contentWidth, double firstItemWidth)
{
    // Content 400 wide with a first item of 230 gives r = 400 - 200 = 200, and so an offset of 6.
    const double r = contentWidth - (firstItemWidth - 30);
    if (r >= 213)
        return 15;
    if (r <= 188)
        return -4;
    return r - 194;
}

DurationColumns durationColumns(double tableWidth)
{
    if (tableWidth == kMinimumWidth)
        return {117, 51, true};
    return {123, 57, false};
}

QString durationText(const DurationColumns& columns, double seconds)
{
    return columns.hoursFrom100
               ? NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(seconds)
               : NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundNearest(seconds);
}

ClickZone clickZone(double x, double tableWidth)
{
    // At width 400 the name area ends at x 300 and the period strip at 340; at width 500 they end
    // at 388 and 434.
    const double e = tableWidth == kMinimumWidth ? 12 : 0;
    if (x <= tableWidth - 112 + e)
        return ClickZone::Name;
    return x < tableWidth - 66 + e / 2 ? ClickZone::PeriodStrip : ClickZone::Total;
}

QRectF highlightFrame(int row, double tableWidth)
{
    // Row 3 gives y 72 to 180, which is rows 2 to 4; row 0 starts at -36, above the table.
    return QRectF(0, row * kTaskRowHeight - kTaskRowHeight, tableWidth, 3 * kTaskRowHeight);
}

double pageUpY(const QRectF& visible)
{
    // The result is not clamped: from y 0 with a height of 180 it is -216.
    return visible.y() - (visible.height() + kTaskRowHeight);
}

double pageDownY(const QRectF& visible)
{
    return visible.y() + visible.height() - kTaskRowHeight;
}

int dragImageWidth(int width)
{
    return width % 2 != 0 ? width + 1 : width + 2;
}

int dragImageOffsetX(int imageWidth, double pressX)
{
    return qRound(imageWidth * 0.5 - pressX);
}

bool doubleClickOpensInfo(double cellHeight, const QRectF& nameField, QPointF click)
{
    const double fieldBottom = nameField.y() + nameField.height();
    if (cellHeight - fieldBottom <= 10)
        return false;
    const double fromFieldBottom = fieldBottom - click.y();
    const double fromFieldLeft = click.x() - nameField.x();
    return fromFieldBottom < 15 && fromFieldLeft > 60;
}

double gearMenuShift(double screenRight, double buttonScreenX)
{
    return screenRight - buttonScreenX < 180 ? 35 : 0;
}

} // namespace MenuBarPanelGeometry
