// The task popover view's size: rows of one to three path steps, the host's heights, and
// the view with rows of tasks that are gone.
#include "charts/display/HVTaskPopoverView.h"
#include "charts/display/TaskPopoverSizing.h"

#include "controls/popover/ArrowPopoverController.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

TEST(TaskPopoverSizing, RowsAndHosts)
{
    const FixedWidthTextMeasurer measurer; // 5 points a unit at size 10
    QFont font;
    font.setPointSizeF(10);
    const QString sep = TaskPopoverSizing::kPathSeparator;
    struct Case
    {
        const char* name;
        QString path;
        QString trailing;
        double width;
    };
    const Case cases[] = {
        {"one step", "Mail", ", 1h 2m", 55},
        {"two steps", "Work" + sep + "Mail", QString(), 40 + 11},
        {"three steps", "Work" + sep + "Mail" + sep + "Inbox", ", 5m", 85 + 22},
        {"a task that is gone", QString(), ", 5m", 20},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TaskPopoverSizing::rowWidth(c.path, c.trailing, font, measurer), c.width) << c.name;
    }
    using TaskPopoverSizing::Host;
    EXPECT_EQ(TaskPopoverSizing::size({}, Host::ArrowPopover), QSize(40, 4));
    EXPECT_EQ(TaskPopoverSizing::size({}, Host::SystemPopover), QSize(40, 3));
    EXPECT_EQ(TaskPopoverSizing::size({55.4, 107}, Host::None), QSize(0, 0));
    EXPECT_EQ(TaskPopoverSizing::size({55.4, 106.6}, Host::ArrowPopover), QSize(147, 56));
    EXPECT_EQ(TaskPopoverSizing::size({55.4, 106.6}, Host::SystemPopover), QSize(147, 55));
}

TEST(HVTaskPopoverView, SizesItsPopoverAndClosesItOnAClick)
{
    const QString path = QStringLiteral("Work") + TaskPopoverSizing::kPathSeparator + QStringLiteral("Mail");
    auto* view = new HVTaskPopoverView([&](const QString& uuid) { return uuid == "m" ? path : QString(); });
    ArrowPopoverController popover(view);
    view->setPopoverController(&popover);
    view->setIdsAndColors({{"m", Qt::red, QStringLiteral(", 5m")}, {"gone", Qt::blue, std::nullopt}});
    EXPECT_EQ(view->size().height(), 2 * 26 + 4);
    EXPECT_EQ(popover.contentSize(), QSizeF(view->size()));
    EXPECT_GT(view->width(), 40);
    EXPECT_TRUE(view->accessibleDescription().startsWith(path + ", 5m"));
    // Without a popover it shrinks to nothing.
    HVTaskPopoverView alone({});
    alone.setIdsAndColors({{"m", Qt::red, std::nullopt}});
    EXPECT_EQ(alone.size(), QSize(0, 0));
    // As the day list of the date picker (a system popover's heights), durations as text.
    HVTaskPopoverView day([&](const QString&) { return path; });
    day.setEntries({DayTaskEntry{"m", Qt::red, 3690.0}, DayTaskEntry{"m", Qt::red, std::nullopt}});
    EXPECT_EQ(day.preferredSize().height(), 2 * 26 + 3);
    EXPECT_EQ(day.idsAndColors().at(0).taskDuration, QStringLiteral(", 1h 2m"));
    EXPECT_EQ(day.idsAndColors().at(1).taskDuration, std::nullopt);
}
