// The row decisions of the timings table that need no store: heights, the row layout, the
// key map and the highlight, the dot's look.
#include "timings/data/TimingRowLayout.h"
#include "timings/data/TimingsIndicatorLook.h"
#include "timings/data/TimingsKeyMap.h"
#include "timings/data/TimingsRowHeights.h"

#include "util/colours/HVColorManager.h"

#include <gtest/gtest.h>

namespace {

// A line here is a range of text together with its terminator, so a terminator closes a line and
// never opens an empty one after it: "one\n" is 1 line, "\n\n" is 2 and the empty text is 0. A
// "\r\n" pair ends one line, not two, while a lone "\r", U+2028, U+2029 and U+0085 each end a line
// as "\n" does.
TEST(TimingsRowHeightsTest, CountsLinesAsLineRanges)
{
    struct Case
    {
        const char16_t* text;
        int lines;
    };
    const Case cases[] = {
        {u"", 0},          {u"one", 1},        {u"one\n", 1},        {u"one\ntwo", 2},
        {u"a\r\nb", 2},    {u"a\rb\nc", 3},    {u"a\u2028b\u2029c", 3}, {u"a\u0085b", 2},
        {u"\n\n", 2},      {u"a\r\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimingsRowHeights::lineCount(QString::fromUtf16(c.text)), c.lines)
            << QString::fromUtf16(c.text).toStdString();
}

// A row is 23 points high, or 46 when it is the first of its day. A shown note adds its own height
// less one point of overlap: measured at 40, a later row is 23 + 40 - 1 = 62. The sums are whole
// numbers, so the doubles can be compared exactly.
TEST(TimingsRowHeightsTest, HeightsFromDaysNotesAndMeasurements)
{
    struct Case
    {
        const char* name;
        bool firstOfDay;
        // When false, the note adds nothing however many lines it has, which keeps "note hidden"
        // at 46.
        bool notesCount;
        const char* note;
        // Zero means not measured yet, and the height is then estimated from the line count: 61
        // points for one line, 107 for three. Any measurement given here replaces the estimate, so
        // the three lines of "measured" don't matter.
        double measured;
        double height;
    };
    const Case cases[] = {
        {"first of its day", true, false, "", 0, 46},
        {"later in the day", false, false, "", 0, 23},
        {"note hidden", true, false, "a note", 0, 46},
        {"one line unmeasured", true, true, "a note", 0, 107},
        {"one line unmeasured, later row", false, true, "a note", 0, 84},
        {"three lines unmeasured", true, true, "a\nb\nc", 0, 46 + 108 - 1},
        {"measured", false, true, "a\nb\nc", 40, 62},
        {"notes shown, empty note", true, true, "", 0, 46},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimingsRowHeights::heightOfRow(c.firstOfDay, c.notesCount,
                                                 TimingsRowHeights::lineCount(QString::fromUtf8(c.note)), c.measured),
                  c.height)
            << c.name;
}

// The layout at the edges of the 740-point column and of the gutter.
TEST(TimingRowLayoutTest, PlacesTheControlsInTheFourVariants)
{
    // The three widths add up to the 180 in the sums below, and the last 40 is the end picker's.
    // Changing one moves every expected date position.
    const TimingRowPickerWidths pickers{100, 40, 40};
    struct Case
    {
        double W;
        double S;
        bool gutter;
        bool wide;
        // Left edge of the container in the row. The pickers, the duration, the dot and the path
        // are placed relative to the container, so they are equal for W 741 and 800 although x0
        // goes from 0 to 30.
        double x0;
        double dateX;
        double endX;
        double durationX;
        double indicatorX;
        QRectF path;
        // Unlike the path, the note is placed in the row's own coordinates and so includes x0: in
        // the wide gutter variant its x is x0 + 10, which gives 10 and 40.
        QRectF note;
    };
    // The path takes what the pickers leave, stopping 8 points before the date with a gutter and 7
    // without: 481 - 8 - 22 = 451, and 476 - 7 - 22 = 447.
    const Case cases[] = {
        // gutter, narrow: date W − 79 − 180, end W − 65 − 40, duration W − 64
        {740, 760, true, false, 0, 481, 635, 676, 3, {22, 1, 451, 20}, {2, -3, 738, 10}},
        // gutter, wide: X0 = floor((W + 8 − 740) / 2 − 4)
        {741, 760, true, true, 0, 482, 636, 677, 11, {30, 1, 444, 20}, {10, -3, 733, 10}},
        {800, 900, true, true, 30, 482, 636, 677, 11, {30, 1, 444, 20}, {40, -3, 733, 10}},
        // full width (S = W + 6 is not a gutter): date W − 84 − 180, duration W − 71
        {740, 746, false, false, 0, 476, 630, 669, 3, {22, 1, 447, 20}, {2, -3, 733, 10}},
        {741, 747, false, true, 1, 476, 630, 671, 3, {22, 1, 447, 20}, {3, -3, 735, 10}},
        {600, 606, false, false, 0, 336, 490, 529, 3, {22, 1, 307, 20}, {2, -3, 593, 10}},
    };
    for (const Case& c : cases) {
        // The 10 passed last is the note's height, which comes back as the height of each expected
        // note rectangle.
        const TimingRowGeometry g =
            TimingRowLayout::timingRowLayout(c.W, c.S, pickers, 46, {true, false, false, 10});
        const std::string at = "W " + std::to_string(c.W) + " S " + std::to_string(c.S);
        EXPECT_EQ(g.gutter, c.gutter) << at;
        EXPECT_EQ(g.wide, c.wide) << at;
        EXPECT_EQ(g.container.x(), c.x0) << at;
        EXPECT_EQ(g.datePicker.x(), c.dateX) << at;
        // The controls follow each other closely: in the first case the date ends at 581, the
        // start picker runs from 590 to 630, and the dash fills the 5 points up to the end picker
        // at 635.
        EXPECT_EQ(g.startPicker.x(), c.dateX + (c.gutter ? 9 : 9) + pickers.date) << at;
        EXPECT_EQ(g.dash.x(), c.endX - 5) << at;
        EXPECT_EQ(g.endPicker.x(), c.endX) << at;
        EXPECT_EQ(g.duration, QPointF(c.durationX, 2)) << at;
        EXPECT_EQ(g.indicator, QPointF(c.indicatorX, 2)) << at;
        EXPECT_EQ(g.path, c.path) << at;
        EXPECT_EQ(g.note, c.note) << at;
    }
}

// Without date and time pickers the path may run on to the duration, ending 4 points before it
// with a gutter and 1 without: 22 + 650 = 672 against 676, and 22 + 646 = 668 against 669.
TEST(TimingRowLayoutTest, ATimingSetRowSizesThePathToTheDuration)
{
    struct Case
    {
        double W;
        double S;
        QRectF path;
    };
    const Case cases[] = {
        {740, 760, {22, 1, 676 - 26, 20}},
        {741, 760, {30, 1, 677 - 34, 20}},
        {740, 746, {22, 1, 669 - 23, 20}},
        {741, 747, {22, 1, 671 - 23, 20}},
    };
    for (const Case& c : cases) {
        const TimingRowGeometry g = TimingRowLayout::timingRowLayout(c.W, c.S, {}, 23, {false, false, false, 0});
        EXPECT_EQ(g.path, c.path) << c.W << " " << c.S;
        EXPECT_TRUE(g.datePicker.isNull());
    }
}

// The container's y counts from the bottom of the row, so it is the row's height less 46 for a
// day's first row, or less 23 for a later one: 107 - 46 and 84 - 23 both give 61. What lies below
// it is the note's room.
TEST(TimingRowLayoutTest, LeavesRoomForTheDayHeadingAndHidesTheStripOfShortRowsWithNotes)
{
    struct Case
    {
        const char* name;
        double H;
        bool sameDayAsAbove;
        bool noteShown;
        double y;
        // Expected only when a note is shown but the row is no higher than 46, which leaves the
        // note no room of its own.
        bool hidden;
    };
    const Case cases[] = {
        {"first of a day", 107, false, true, 61, false},
        {"later in the day", 84, true, true, 61, false},
        {"exactly 46, with note", 46, false, true, 0, true},
        {"exactly 46, without note", 46, false, false, 0, false},
        {"short later row", 23, true, false, 0, false},
    };
    for (const Case& c : cases) {
        // The width stays at 700 because only the height and the flags decide these results.
        const TimingRowGeometry g =
            TimingRowLayout::timingRowLayout(700, 700, {}, c.H, {true, c.sameDayAsAbove, c.noteShown, 0});
        EXPECT_EQ(g.container.y(), c.y) << c.name;
        EXPECT_EQ(g.containerHidden, c.hidden) << c.name;
    }
    // Flipping to top-down coordinates takes both the offset and the rectangle's height from the
    // row's: 107 - 61 - 23 = 23, just under the day heading.
    EXPECT_EQ(TimingRowLayout::toTopDown(QRectF(0, 61, 700, 23), 107), QRectF(0, 23, 700, 23));
}

// Each state is a copy of a plain one with a single condition changed, so a failing case points at
// that condition. The plain row has the start highlighted (2) and one of five rows selected.
TEST(TimingsKeyMapTest, MapsKeysByState)
{
    using A = TimingsKeyAction;
    const TimingsKeyState timingRow{2, 0, 5, 1, false, true, false, false, false};
    TimingsKeyState running = timingRow;
    running.endShowsText = true;
    TimingsKeyState setRow = timingRow;
    setRow.timingSetRow = true;
    TimingsKeyState nothing{0, -1, 5, 0, false, true, false, false, false};
    TimingsKeyState empty{0, -1, 0, 0, false, true, false, false, false};
    // An open popover goes with no highlight here, so its cases expect 0 throughout.
    TimingsKeyState popover = timingRow;
    popover.popoverShown = true;
    popover.highlight = 0;
    TimingsKeyState unloaded = timingRow;
    unloaded.cellLoaded = false;
    TimingsKeyState noHighlight = timingRow;
    noHighlight.highlight = 0;
    TimingsKeyState picker = timingRow;
    picker.pickerHasFocus = true;
    TimingsKeyState many = timingRow;
    many.selectedCount = 3;

    struct Case
    {
        const char* name;
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        TimingsKeyState state;
        A action;
        // The highlight after the key, not before it. Actions that leave the table's highlight
        // alone must return the old value, as Return does with 2; Tab gives 3 and Escape gives 0.
        int highlight;
    };
    // Escape undoes one thing at a time: the popover first, then the highlight, then the
    // selection, and with nothing left the key is passed on. The arrows pick a first or last row
    // only when nothing is selected and the table has rows.
    const Case cases[] = {
        {"Tab from start", Qt::Key_Tab, "\t", {}, timingRow, A::Redraw, 3},
        {"Tab on a running row skips the end", Qt::Key_Tab, "\t", {}, running, A::Redraw, 4},
        {"Tab without highlight", Qt::Key_Tab, "\t", {}, noHighlight, A::MakeSidebarFirstResponder, 0},
        {"Tab into the popover's note", Qt::Key_Tab, "\t", {}, popover, A::FocusPopoverNotes, 0},
        {"Tab on a set row", Qt::Key_Tab, "\t", {}, setRow, A::Refuse, 2},
        {"Tab with the row off screen", Qt::Key_Tab, "\t", {}, unloaded, A::MakeSidebarFirstResponder, 2},
        {"Tab in a picker", Qt::Key_Tab, "\t", {}, picker, A::NextPickerField, 2},
        {"Return edits", Qt::Key_Return, "\r", {}, timingRow, A::EditHighlighted, 2},
        {"Enter on a set row", Qt::Key_Enter, "\u0003", {}, setRow, A::Refuse, 2},
        {"Return without selection", Qt::Key_Return, "\r", {}, nothing, A::PassOn, 0},
        {"Escape clears the highlight", Qt::Key_Escape, "\x1b", {}, timingRow, A::Redraw, 0},
        {"second Escape deselects", Qt::Key_Escape, "\x1b", {}, noHighlight, A::DeselectAll, 0},
        {"Escape with nothing selected", Qt::Key_Escape, "\x1b", {}, nothing, A::PassOn, 0},
        {"Escape closes the popover", Qt::Key_Escape, "\x1b", {}, popover, A::ClosePopover, 0},
        {"Space", Qt::Key_Space, " ", {}, timingRow, A::Ignore, 2},
        {"Down selects the first row", Qt::Key_Down, "", {}, nothing, A::SelectFirst, 0},
        {"Up selects the last row", Qt::Key_Up, "", {}, nothing, A::SelectLast, 0},
        {"Down with a selection", Qt::Key_Down, "", {}, timingRow, A::PassOnAndFocus, 2},
        {"Down in an empty table", Qt::Key_Down, "", {}, empty, A::PassOnAndFocus, 0},
        {"letters search", Qt::Key_A, "ab", {}, timingRow, A::TypeToSearch, 2},
        {"digits go into the popover's note", Qt::Key_1, "1", {}, popover, A::PopoverNotesTakeKey, 0},
        {"punctuation passes on", Qt::Key_Period, ".", {}, timingRow, A::PassOn, 2},
        {"Ctrl+Delete", Qt::Key_Delete, "", Qt::ControlModifier, many, A::DeleteSelected, 2},
        {"Ctrl+Backspace", Qt::Key_Backspace, "", Qt::ControlModifier, timingRow, A::DeleteSelected, 2},
        {"Ctrl+Delete with nothing selected", Qt::Key_Delete, "", Qt::ControlModifier, nothing, A::Ignore, 0},
        {"Ctrl+I", Qt::Key_I, "i", Qt::ControlModifier, timingRow, A::ShowInfo, 2},
        {"Ctrl+I with several rows", Qt::Key_I, "i", Qt::ControlModifier, many, A::PassOn, 2},
        {"Ctrl+I closes the popover", Qt::Key_I, "i", Qt::ControlModifier, popover, A::ClosePopover, 0},
        {"Ctrl+F", Qt::Key_F, "f", Qt::ControlModifier, nothing, A::FocusSearch, 0},
        {"Ctrl+other", Qt::Key_K, "k", Qt::ControlModifier, nothing, A::PassOn, 0},
    };
    for (const Case& c : cases) {
        const TimingsKeyResult r = TimingsKeyMap::map(c.key, QString::fromUtf8(c.text), c.modifiers, c.state);
        EXPECT_EQ(r.action, c.action) << c.name;
        EXPECT_EQ(r.highlight, c.highlight) << c.name;
    }
}

// Highlights 1 to 4 stand for date, start, end and duration. A running row has no end to edit, so
// 2 goes straight to 4, yet 3 must still lead on to 4 rather than get stuck.
TEST(TimingsKeyMapTest, TabCyclesTheHighlight)
{
    struct Case
    {
        bool running;
        std::vector<int> cycle;
    };
    const Case cases[] = {
        {false, {1, 2, 3, 4, 1}},
        {true, {1, 2, 4, 1}},
        {true, {3, 4, 1}}, // 3 set by a click on a running row's end text
    };
    // Each neighbouring pair is one step, so {1, 2, 4, 1} checks 1 to 2, 2 to 4 and 4 to 1.
    for (const Case& c : cases)
        for (size_t i = 0; i + 1 < c.cycle.size(); ++i)
            EXPECT_EQ(TimingsKeyMap::nextHighlight(c.cycle[i], c.running), c.cycle[i + 1])
                << c.running << " from " << c.cycle[i];
}

// A span is a left edge and a width, and a click exactly on the left edge misses: 300 marks
// nothing. So does 494.5, in the gap between the end picker and the duration, and any click on a
// row that is not a timing's.
TEST(TimingsKeyMapTest, AClickMarksTheControlUnderIt)
{
    // date 300..400, start 409..449, end 454..494, duration 495..560
    const std::array<TimingsControlSpan, 4> controls{{{300, 100}, {409, 40}, {454, 40}, {495, 65}}};
    struct Case
    {
        double x;
        bool timingRow;
        int highlight;
    };
    const Case cases[] = {
        {350, true, 1}, {420, true, 2}, {460, true, 3}, {500, true, 4},
        {300, true, 0}, {100, true, 0}, {500, false, 0}, {494.5, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimingsKeyMap::highlightForClick(c.x, controls, c.timingRow), c.highlight) << c.x;
}

// Brightness weighs the squared channels, green most and blue least, so full blue counts as dark
// and yellow as light. The cases place the switch to the dark mark somewhere between 0.652 and
// 0.965.
TEST(TimingsIndicatorLookTest, ALightDotGetsADarkNotesMark)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    struct Case
    {
        QColor fill;
        bool dark;
    };
    const Case cases[] = {
        {Qt::white, true},
        {QColor(255, 255, 0), true},    // yellow: sqrt(0.241 + 0.691) ≈ 0.965
        {QColor(0, 0, 255), false},     // blue: ≈ 0.26
        {QColor(0, 200, 0), false},     // sqrt(0.691 × 0.615) ≈ 0.652
        {Qt::black, false},
    };
    // Checks the number itself, since the colours below only show on which side of the switch it
    // falls: 200/255 squared is about 0.615.
    EXPECT_NEAR(TimingsIndicatorLook::perceivedBrightness(QColor(0, 200, 0)), 0.6519, 1e-3);
    for (const Case& c : cases) {
        EXPECT_EQ(TimingsIndicatorLook::notesMarkColor(c.fill),
                  c.dark ? colors.darkText() : colors.dataSelectionTier1Color())
            << c.fill.name().toStdString();
    }
}

} // namespace
