// The month list's year labels at a scroll position: which year the static label names,
// whether it fades (and whether at once), and which January rows keep their own label.
#include "datepicker/monthlist/YearLabels.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using YearLabels::Fade;
using YearLabels::Row;

struct PassCase
{
    const char* name;
    std::vector<Row> januaries;
    std::optional<int> firstVisibleYear;
    std::vector<bool> rowsShown;
    std::optional<int> shownYear;
    Fade fade;
};

// The line is 53 points below the list's top.
const std::vector<PassCase> kCases = {
    {"no January in view: the first month's year, shown", {}, 2016, {}, 2016, Fade::In},
    {"nothing in view: nothing changes", {}, std::nullopt, {}, std::nullopt, Fade::None},
    {"a January far below: the year before it, shown", {{2017, 333}}, 2016, {true}, 2016, Fade::In},
    {"a January coming up within 100 points: fading out", {{2017, 140}}, 2016, {true}, 2016, Fade::Out},
    {"within 30 points of the line: out at once", {{2017, 70}}, 2016, {true}, 2016, Fade::OutAtOnce},
    {"on the line: its own label hides, the static one takes its year at once",
     {{2017, 53}}, 2017, {false}, 2017, Fade::InAtOnce},
    {"well past the line: the static label shows, animated", {{2017, -40}}, 2017, {false}, 2017, Fade::In},
    {"two Januaries: the lower one decides the fade, the upper one's year is named",
     {{2017, 20}, {2018, 400}}, 2017, {false, true}, 2017, Fade::In},
    {"two Januaries below the line: the year before the first", {{2017, 200}, {2018, 600}}, 2016,
     {true, true}, 2016, Fade::In},
};

TEST(YearLabelsTest, PassesOverTheRowsInView)
{
    for (const PassCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const YearLabels::Pass pass = YearLabels::pass(c.januaries, c.firstVisibleYear);
        EXPECT_EQ(pass.rowLabelShown, c.rowsShown);
        EXPECT_EQ(pass.shownYear, c.shownYear);
        EXPECT_EQ(pass.staticFade, c.fade);
        EXPECT_EQ(YearLabels::rowLabelsShown(c.januaries), c.rowsShown);
    }
}

} // namespace
