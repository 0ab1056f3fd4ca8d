/*
 * Computes texts, sizes and positions for the list of additional timers, without drawing anything.
 * calculateSizes() measures the rows, rowRect() and rowAtPoint() convert between a row's index and
 * its place, and placement() puts the panel below the status item. Rows count from the bottom,
 * starting at 0. The panel's placement is worked out with y upward and converted at both ends.
 */
#include "menubar/extras/AdditionalTimersLayout.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"
#include "platform/TextMeasurer.h"
#include "util/dates/NumberAdditions.h"
#include "util/text/StringAdditions.h"

#include <algorithm>
#include <cmath>

namespace AdditionalTimersLayout {

namespace {

double widthOf(const QString& text, const TextAttributes& attributes)
{
    return TextMeasurer::shared().widthOfString(text, attributes.font());
}

// A frame in the rules' coordinates: x, y of the bottom-left corner, y upward.
struct UpFrame
{
    double x, y, width, height;
    double right() const { return x + width; }
    double top() const { return y + height; }
};

UpFrame turnedOver(const QRectF& r)
{
    // Negating y is enough to turn the axis over: a rectangle with top 0 and height 22 gets its
    // bottom at -22 and its top at 0. turnedBack() is the same step in reverse.
    return UpFrame{r.x(), -(r.y() + r.height()), r.width(), r.height()};
}

QRectF turnedBack(const UpFrame& f)
{
    return QRectF(f.x, -(f.y + f.height), f.width, f.height);
}

} // namespace

Sizes calculateSizes(const QList<Entry>& entries, HVStatusIconDuration statusIconDuration, bool showTaskName,
                     const TextAttributes& nameAttributes, const TextAttributes& timeAttributes)
{
    // Relies on the enumerators from RunningTiming to TaskAllTime being consecutive; a new value
    // between them would show a time too.
    const bool showTime = statusIconDuration >= HVStatusIconDuration::RunningTiming
                          && statusIconDuration <= HVStatusIconDuration::TaskAllTime;
    Sizes sizes{{}, 0};
    double widest = 0;
    // Goes from the last entry down to index 1, leaving out the first. Entries A, B, C give the
    // rows C, B, so C is row 0 at the bottom.
    for (qsizetype i = entries.size() - 1; i >= 1; --i) {
        const Entry& entry = entries[i];
        QString name = entry.taskName;
        double nameWidth = 0;
        if (showTaskName) {
            nameWidth = widthOf(name, nameAttributes);
            if (nameWidth > kMaximumNameWidth) {
                name = StringAdditions::newStringByTruncatingToWidth(name, kMaximumNameWidth, nameAttributes);
                // Measured again because the shortened name may be narrower than the limit.
                nameWidth = widthOf(name, nameAttributes);
            }
        }
        QString time;
        double timeWidth = 0;
        if (showTime) {
            time = NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundDown(
                entry.seconds);
            // An empty time reserves the width of "0h 0m", though the row itself keeps the empty
            // text.
            timeWidth = widthOf(time.isEmpty() ? QStringLiteral("0h 0m") : time, timeAttributes);
        }
        double width = 22;
        double origin = 1;
        if (showTime) {
            if (showTaskName && !name.isEmpty()) {
                // A name 50 wide and a time 30 wide give a width of 112 and a time origin of 81,
                // leaving 1 point after the time.
                width = nameWidth + timeWidth + 32;
                origin = nameWidth + 31;
            } else {
                width = timeWidth + 26;
                origin = 25;
            }
        } else if (showTaskName && !name.isEmpty()) {
            width = nameWidth + 27;
        }
        // An entry without an identifier gets no row but still counts towards the widest width
        // below.
        if (!entry.uuid.isEmpty())
            sizes.rows.append(Row{entry.uuid, name, showTime ? time : QString(QStringLiteral("")), width, origin});
        widest = std::max(widest, width);
    }
    sizes.contentWidth = widest + 1;
    return sizes;
}

double secondsFor(const HVCDTiming& timing, HVStatusIconDuration statusIconDuration)
{
    const HVCDTask* task = timing.task();
    switch (statusIconDuration) {
    case HVStatusIconDuration::RunningTiming: {
        const auto start = timing.startDate();
        if (!start)
            return 0;
        // A start in the future counts as 0 instead of a negative time.
        return std::max(0.0, Clock::shared().now().timeIntervalSinceDate(*start));
    }
    case HVStatusIconDuration::TaskToday: return task ? task->getTimeTodayExcludingRunningTimings(false) : 0;
    case HVStatusIconDuration::TaskThisWeek: return task ? task->getTimeThisWeekExcludingRunningTimings(false) : 0;
    case HVStatusIconDuration::TaskThisMonth: return task ? task->getTimeThisMonthExcludingRunningTimings(false) : 0;
    case HVStatusIconDuration::TaskThisYear: return task ? task->getTimeThisYearExcludingRunningTimings(false) : 0;
    case HVStatusIconDuration::TaskAllTime: return task ? task->getAllTimeExcludingRunningTimings(false) : 0;
    default: return 0;
    }
}

double panelHeight(int timingCount)
{
    // One row fewer than there are timings, because the first has none. At a pitch of 17 and a
    // bottom of 10, three timings need 44.
    return (timingCount - 1) * kRowPitch + kBottom;
}

QRectF rowRect(int row, double width, double viewHeight)
{
    // Measured from the bottom, then turned into a top edge: in a view 44 high, row 1 starts at 44
    // - 27 - 16 = 1.
    const double bottomUp = kBottom + kRowPitch * row;
    return QRectF(kIconLeft, viewHeight - bottomUp - kRowHeight, width, kRowHeight);
}

std::optional<int> rowAtPoint(QPointF point, double viewHeight, int rowCount)
{
    const double x = point.x();
    const double y = viewHeight - point.y();  // upward from the view's bottom
    if (!(y > kBottom) || !(x > kIconLeft && x <= kIconRight))
        return std::nullopt;
    // Row i spans [10 + 17i, 26 + 17i); the point between two rows belongs to neither.
    const double above = y - kBottom;
    // 20 points above the first row's foot is row 1 with a remainder of 3; 16.5 is row 0 but falls
    // in the gap and is refused below.
    const int row = int(std::floor(above / kRowPitch));
    if (std::fmod(above, kRowPitch) >= kRowHeight || row >= rowCount)
        return std::nullopt;
    return row;
}

QRectF placement(const PlacementInput& input, double contentWidth, double width, double height)
{
    const UpFrame item = turnedOver(input.itemFrame);
    double x = item.x;
    double y = item.y;
    const UpFrame screen = turnedOver(input.screenUnderMouse.value_or(input.panelScreen));
    // An item reaching above the screen is treated as if it stood at the screen's top edge.
    if (y > screen.top())
        y = screen.top();
    // Uses the content's width, not the frame's. An item at 1850 with content 112 wide on a screen
    // ending at 1920 moves left by 42.
    const double overflow = std::max(0.0, x + contentWidth - screen.right());
    UpFrame frame{};
    // The simple design leaves 1 point between the item and the panel; the other overlaps the item
    // by 3.
    if (input.simpleDesign)
        frame = UpFrame{x - overflow - 6, y - height - 1, width, height};
    else
        frame = UpFrame{x - overflow - 7, y - height + 3, width, height};
    return turnedBack(frame);
}

} // namespace AdditionalTimersLayout
