/*
 * Turns the model's choice of name and time into widths and a time origin, in points.
 * calculateSizes() measures both texts and picks one of four fixed layouts.
 */
#include "menubar/statusitem/drawing/StatusItemLayout.h"

#include "menubar/statusitem/StatusItemNames.h"

#include "platform/TextMeasurer.h"
#include "util/text/StringAdditions.h"

namespace StatusItemLayout {

namespace {

double widthOf(const QString& text, const TextAttributes& attributes)
{
    return TextMeasurer::shared().widthOfString(text, attributes.font());
}

} // namespace

StatusItemLayoutResult calculateSizes(const StatusItemLayoutInput& in)
{
    StatusItemLayoutResult r;
    r.taskName = in.taskName;
    r.timeXOrigin = in.previousTimeXOrigin;

    // A null name is replaced by the placeholder, while an empty one stays empty and later counts
    // as no name. A cut name is measured again, since it is rarely exactly as wide as the limit.
    if (in.showTaskName) {
        if (r.taskName.isNull())
            r.taskName = StatusItemNames::kNoTaskName;
        r.taskNameWidth = widthOf(r.taskName, in.textAttrs);
        if (r.taskNameWidth > kMaximumTaskNameWidth) {
            r.taskName = StringAdditions::newStringByTruncatingToWidth(r.taskName, kMaximumTaskNameWidth, in.textAttrs);
            r.taskNameWidth = widthOf(r.taskName, in.textAttrs);
        }
    }
    if (in.showTime) {
        // A fixed sample keeps the width steady while the seconds count.
        if (in.secondsCounterShowing)
            r.timeWidth = widthOf(QStringLiteral("0m 55s"), in.textMonospaceAttrs) - 2;
        else
            r.timeWidth = widthOf(in.time.value_or(QStringLiteral("0h 0m")), in.textMonospaceAttrs);
    }

    const bool nameEmpty = r.taskName.isEmpty();
    // A name of 100 and a time of 40 give a width of 176 with the time at 130, which leaves 6 on
    // the right.
    if (in.showTime && in.showTaskName && !nameEmpty) {
        r.itemWidth = r.taskNameWidth + r.timeWidth + 36;
        r.timeXOrigin = r.taskNameWidth + 30;
    } else if (in.showTime) {
        r.itemWidth = r.timeWidth + 31;
        r.timeXOrigin = 25;
    } else if (in.showTaskName) {
        r.itemWidth = nameEmpty ? 26 : r.taskNameWidth + 31;
    } else {
        r.itemWidth = 27;
    }
    return r;
}

QString abbreviatedTaskName(const QString& name)
{
    if (name.size() < 6)
        return QString(QStringLiteral(""));
    // Repeated steps shrink by two characters: "Accounting", "Accou...", "Acc...", "A...", then
    // empty.
    return name.chopped(5) + QStringLiteral("...");
}

} // namespace StatusItemLayout
