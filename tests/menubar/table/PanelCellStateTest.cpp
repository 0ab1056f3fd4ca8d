// What a panel row's cell shows, as a pure function of the task's facts, the preferences,
// the table's width, the attached panel and drawTextBackground; and the one-line
// description.

#include "menubar/table/cells/HVStringForTaskDescriptionTextFieldTransformer.h"
#include "menubar/table/cells/PanelCellState.h"

#include "platform/ScopedTextMeasurer.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

// Checks the mapping from a row's facts, settings and context to what its cell shows, without
// making a widget. A typical test takes facts from leafCell or parentCell, changes the fields it
// is about, sends them through stateOf and compares fields of the PanelCellState that comes back.
// The one transformer held here serves both stateOf and the description test, which calls it
// directly. Tests that compare column widths install a fixed-width measurer first, because those
// widths depend on how wide the text measures.
const HVStringForTaskDescriptionTextFieldTransformer& transformer()
{
    static const HVStringForTaskDescriptionTextFieldTransformer t;
    return t;
}

// The defaults describe an attached panel that is 400 wide, draws its text backgrounds and uses
// default settings, so a test names only what it varies. At 400 the durations take the short form,
// which drops the minutes from 100 hours on.
PanelCellState stateOf(const PanelCellFacts& facts, int width = 400, bool attached = true,
                       bool drawTextBackground = true, PanelCellSettings settings = {})
{
    PanelCellContext context;
    context.tableWidth = width;
    context.attachedToMenuBar = attached;
    context.drawTextBackground = drawTextBackground;
    return PanelCell::state(facts, settings, context, transformer());
}

// Sets only the name and the tier. The other facts keep the defaults of PanelCellFacts, and the
// tests rely on those meaning no children, nothing running and no time.
PanelCellFacts leafCell(int tier = 1)
{
    PanelCellFacts f;
    f.name = QStringLiteral("Task");
    f.tier = tier;
    return f;
}

// An open parent: the next row shows a child, and the three unarchived children are also the three
// visible ones. Those equal counts give a disclosure state of On, so a test that lowers one count
// gets a different state.
PanelCellFacts parentCell(int tier = 1)
{
    PanelCellFacts f = leafCell(tier);
    f.hasChildren = true;
    f.hasARegularChild = true;
    f.nextRowShowsAChild = true;
    f.numberOfUnarchivedChildren = 3;
    f.numberOfVisibleInMenuBarChildren = 3;
    return f;
}

// 100 h 40 min and 99 h 59 min.
constexpr double k100h40m = 100 * 3600 + 40 * 60;
// 359940 seconds, one minute short of 100 hours: the last whole minute at which the short form
// still shows minutes.
constexpr double k99h59m = 99 * 3600 + 59 * 60;

TEST(PanelCellState, ExactlyFourHundredPointsShowsTheShortFormAndTheNarrowColumns)
{
    // Type narrow enough for the designed widths.
    FixedWidthTextMeasurer narrow(0.5);
    // The measurer is declared before the scope that uses it, so it is destroyed after it.
    // Swapping the two lines would end the measurer's life while it is still installed.
    ScopedTextMeasurer scoped(narrow);
    struct Case
    {
        int width;
        double seconds;
        const char* text;
        int container;
        int total;
    };
    // The rows at 399 and 401 both show the long form, so the short form belongs to a width of
    // exactly 400 and not to narrow tables in general. The long form has a limit of its own: 1000
    // hours and one minute reads "1000h".
    const Case cases[] = {
        {400, k100h40m, "100h", 117, 51},     {401, k100h40m, "100h 40m", 123, 57},
        {420, k100h40m, "100h 40m", 123, 57}, {399, k100h40m, "100h 40m", 123, 57},
        {400, k99h59m, "99h 59m", 117, 51},   {401, 1000 * 3600 + 60, "1000h", 123, 57},
        {400, 0, "0h 0m", 117, 51},
    };
    for (const Case& c : cases) {
        PanelCellFacts f = leafCell();
        f.customTimeInterval = c.seconds;
        f.totalTimeInterval = c.seconds;
        const PanelCellState s = stateOf(f, c.width);
        EXPECT_EQ(s.customDuration, QString::fromUtf8(c.text)) << c.width << " " << c.seconds;
        EXPECT_EQ(s.totalDuration, QString::fromUtf8(c.text)) << c.width << " " << c.seconds;
        // The container holds both time columns. Without the total it leaves 117 - 51 = 66 in the
        // short form and 123 - 57 = 66 in the long one, so only the total's column differs between
        // the forms.
        EXPECT_EQ(s.durationContainerWidth, c.container) << c.width;
        EXPECT_EQ(s.totalDurationWidth, c.total) << c.width;
    }
}

// Wider type than the designed widths were made for: the columns grow until the widest time
// of the form and every label fit, so that no figure is cut.
TEST(PanelCellState, TheTimeColumnsGrowToHoldTheirWidestTextInTheTypeInUse)
{
    struct Case
    {
        int width;
        double factor;
        double seconds;
    };
    // Width 400 exercises the short form, 401 and 700 the long one. The factor scales the measured
    // type, and the times are ones that keep many digits in their form, such as 999h 59m.
    const Case cases[] = {
        {400, 0.75, 84 * 3600 + 15 * 60}, {400, 0.75, k99h59m},           {400, 1.0, 96 * 3600 + 17 * 60},
        {401, 0.75, 999 * 3600 + 59 * 60}, {401, 1.0, 888 * 3600 + 48 * 60}, {700, 1.2, 100 * 3600},
    };
    for (const Case& c : cases) {
        FixedWidthTextMeasurer measurer(c.factor);
        ScopedTextMeasurer scoped(measurer);
        PanelCellFacts f = leafCell();
        f.customTimeInterval = c.seconds;
        f.totalTimeInterval = c.seconds;
        PanelCellSettings settings;
        // "this month" has the most characters of the four period labels, which makes it the
        // hardest one to fit under a fixed-width measurer.
        settings.period = HVPeriod::ThisMonth;
        const PanelCellState s = stateOf(f, c.width, true, true, settings);
        const double total = measurer.widthOfString(s.totalDuration, PanelCell::valueFont());
        const double custom = measurer.widthOfString(s.customDuration, PanelCell::valueFont());
        const double label = measurer.widthOfString(s.periodLabel, PanelCell::labelFont());
        EXPECT_LE(total, s.totalDurationWidth) << c.width << " " << c.factor << " " << s.totalDuration.toStdString();
        // The period's time and its label share the column left beside the total, so the wider of
        // the two has to fit into the container's width minus the total's width.
        EXPECT_LE(std::max(custom, label), s.durationContainerWidth - s.totalDurationWidth)
            << c.width << " " << c.factor << " " << s.customDuration.toStdString();
        // Never narrower than designed.
        EXPECT_GE(s.totalDurationWidth, c.width == 400 ? 51 : 57);
        EXPECT_GE(s.durationContainerWidth, c.width == 400 ? 117 : 123);
        // Every row of a form shares its columns, whatever its own figures.
        PanelCellFacts empty = leafCell();
        // A row without any time, in the same width, type and settings, must get the same columns.
        // This fails if the widths are taken from a row's own figures instead of the form's widest
        // text.
        const PanelCellState zero = stateOf(empty, c.width, true, true, settings);
        EXPECT_EQ(zero.totalDurationWidth, s.totalDurationWidth);
        EXPECT_EQ(zero.durationContainerWidth, s.durationContainerWidth);
    }
}

TEST(PanelCellState, NoOverallTotalWhileTheHistoryIsBeingSummed)
{
    PanelCellFacts f = leafCell();
    f.customTimeInterval = 3600;
    // The pending flag blanks only the overall total. The period's time, here 3600 seconds or "1h
    // 0m", is shown meanwhile.
    f.totalPending = true;
    const PanelCellState pending = stateOf(f);
    EXPECT_EQ(pending.customDuration, QStringLiteral("1h 0m"));
    EXPECT_TRUE(pending.totalDuration.isEmpty());
    f.totalPending = false;
    f.totalTimeInterval = 7200;
    EXPECT_EQ(stateOf(f).totalDuration, QStringLiteral("2h 0m"));
}

TEST(PanelCellState, TheTimerButtonFollowsTheRunningTimersAndThePanelsPlace)
{
    struct Case
    {
        const char* name;
        bool children;
        bool own;
        bool descendant;
        bool attached;
        bool hidden;
        bool on;
        double alpha;
    };
    // While a timer runs, the opacity depends on whose it is and where the panel is: 0.6 attached
    // and 0.93 detached for the task's own, 0.2 and 0.52 for a descendant's. An idle leaf has 0.3
    // in both places, and an idle parent has no button.
    const Case cases[] = {
        {"running leaf, attached", false, true, true, true, false, true, 0.6},
        {"running leaf, detached", false, true, true, false, false, true, 0.93},
        {"parent of a running task, attached", true, false, true, true, false, true, 0.2},
        {"parent of a running task, detached", true, false, true, false, false, true, 0.52},
        {"idle leaf", false, false, false, true, false, false, 0.3},
        {"idle leaf, detached", false, false, false, false, false, false, 0.3},
        {"idle parent", true, false, false, true, true, false, 0.3},
    };
    for (const Case& c : cases) {
        PanelCellFacts f = c.children ? parentCell() : leafCell();
        f.hasOwnRunningTiming = c.own;
        f.thisTaskOrAnyDescendantHasARunningTiming = c.descendant;
        // A start time is given only where something runs. The test compares just the presence of
        // rotationStart, so the value itself does not matter.
        if (c.descendant)
            f.latestRunningStart = 12345.0;
        const PanelCellState s = stateOf(f, 400, c.attached);
        EXPECT_EQ(s.timerButtonHidden, c.hidden) << c.name;
        EXPECT_EQ(s.timerOn, c.on) << c.name;
        // A hidden button's opacity is never seen, so the figure in the idle parent's row is not
        // compared.
        if (!c.hidden) {
            EXPECT_EQ(s.timerAlpha, c.alpha) << c.name;
        }
        EXPECT_EQ(s.rotationStart.has_value(), c.descendant) << c.name;
    }
}

TEST(PanelCellState, TheDisclosureShowsHowManySubtasksAreListed)
{
    struct Case
    {
        const char* name;
        PanelCellFacts facts;
        bool hidden;
        DisclosureState state;
        int leading;
    };
    PanelCellFacts some = parentCell();
    // Two of three unarchived children are visible, which gives Mixed.
    some.numberOfVisibleInMenuBarChildren = 2;
    PanelCellFacts last = parentCell();
    // nextRowShowsAChild stays true here, yet Off is expected: being the last task row outweighs
    // it, as no task row follows that could show a child.
    last.isLastTaskRow = true;
    PanelCellFacts collapsed = parentCell();
    collapsed.nextRowShowsAChild = false;
    PanelCellFacts onlyArchived = parentCell();
    // Without a regular child the triangle is hidden, while its state is still worked out from the
    // other facts and stays On.
    onlyArchived.hasARegularChild = false;
    const Case cases[] = {
        {"all shown", parentCell(), false, DisclosureState::On, 10},
        {"all shown, a subtask", parentCell(2), false, DisclosureState::On, 25},
        {"some shown", some, false, DisclosureState::Mixed, 10},
        {"in the last row", last, false, DisclosureState::Off, 10},
        {"collapsed", collapsed, false, DisclosureState::Off, 10},
        {"only archived subtasks", onlyArchived, true, DisclosureState::On, 10},
        {"a leaf", leafCell(), true, DisclosureState::Off, 10},
    };
    for (const Case& c : cases) {
        const PanelCellState s = stateOf(c.facts);
        EXPECT_EQ(s.disclosureHidden, c.hidden) << c.name;
        EXPECT_EQ(s.disclosure, c.state) << c.name;
        EXPECT_EQ(s.disclosureLeadingSpace, c.leading) << c.name;
    }
}

TEST(PanelCellState, TextBackgroundsTakeTheTiersColourOrNoneForTheDragImage)
{
    EXPECT_EQ(stateOf(leafCell(1)).textBackground, RecipePaint::Tier1Block);
    EXPECT_EQ(stateOf(leafCell(2)).textBackground, RecipePaint::Tier2Block);
    EXPECT_EQ(stateOf(leafCell(3)).textBackground, RecipePaint::Tier3Block);

    // A descendant is marked as running because an idle parent hides its button anyway. Only so
    // does the hidden button show the effect of drawTextBackground being false, as does Off where
    // parentCell would give On.
    PanelCellFacts running = parentCell();
    running.thisTaskOrAnyDescendantHasARunningTiming = true;
    const PanelCellState dragged = stateOf(running, 400, true, false);
    EXPECT_EQ(dragged.textBackground, RecipePaint::None);
    EXPECT_TRUE(dragged.timerButtonHidden);
    EXPECT_EQ(dragged.disclosure, DisclosureState::Off);
}

TEST(PanelCellState, TheDescriptionRaisesTheNameOnlyWhenItShowsText)
{
    PanelCellSettings shown;
    shown.showDescription = true;
    PanelCellFacts f = leafCell();
    f.description = QStringLiteral("  Call back\nabout the invoice");

    PanelCellState s = stateOf(f, 400, true, true, shown);
    EXPECT_TRUE(s.descriptionShown);
    EXPECT_EQ(s.description, QStringLiteral("Call back about the invoice"));
    // The bottom edge is 17 with a visible description and 10 without one. The two cases below
    // reach 10 in different ways: no text with the setting on, and text with the setting off.
    EXPECT_EQ(s.nameBackgroundBottom, 17);

    f.description = QString();
    s = stateOf(f, 400, true, true, shown);
    EXPECT_EQ(s.description, QString());
    EXPECT_EQ(s.nameBackgroundBottom, 10);

    f.description = QStringLiteral("Text");
    s = stateOf(f, 400, true, true, PanelCellSettings{});
    EXPECT_FALSE(s.descriptionShown);
    EXPECT_EQ(s.nameBackgroundBottom, 10) << "a hidden description never keeps the name raised";
}

TEST(PanelCellState, ThePeriodLabelNamesThePeriod)
{
    EXPECT_EQ(PanelCell::periodLabel(HVPeriod::Today), QStringLiteral("today"));
    EXPECT_EQ(PanelCell::periodLabel(HVPeriod::ThisWeek), QStringLiteral("this week"));
    EXPECT_EQ(PanelCell::periodLabel(HVPeriod::ThisMonth), QStringLiteral("this month"));
    EXPECT_EQ(PanelCell::periodLabel(HVPeriod::ThisYear), QStringLiteral("this year"));
    // A period cast from the raw number 7 gets a label too, the one for today, instead of an empty
    // string.
    EXPECT_EQ(PanelCell::periodLabel(HVPeriod(7)), QStringLiteral("today"));
}

struct DescriptionCase
{
    const char* name;
    QString input;
    QString output;
};

TEST(PanelTaskDescription, BecomesOneLineOfAtMostAHundredUnits)
{
    // 99 units leave room for just one more before the limit of 100. A character of two units
    // would then end at 101, so it must be dropped whole and the result stays at 99; after 98
    // units the same character fits exactly.
    const QString x99(99, QLatin1Char('x'));
    const QString a250(250, QLatin1Char('a'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
    const QString acute = QString::fromUtf8("e\xCC\x81");          // e and a combining accent
    const DescriptionCase cases[] = {
        {"words and blanks", QStringLiteral("a\n\n  b\tc"), QStringLiteral("a b c")},
        {"a long text", a250, a250.left(100)},
        {"leading blanks are dropped first", QStringLiteral("   ") + a250, a250.left(100)},
        {"trailing spaces stay", QStringLiteral("end  "), QStringLiteral("end ")},
        {"carriage returns and separators", QStringLiteral("a\r\nb\u2028c\u0085d"), QStringLiteral("a b c d")},
        {"empty", QString(QLatin1String("")), QString(QLatin1String(""))},
        {"only blanks", QStringLiteral(" \n\t "), QString(QLatin1String(""))},
        {"a surrogate pair at the cut", x99 + emoji + QStringLiteral("tail"), x99},
        {"a pair that fits", QString(98, QLatin1Char('x')) + emoji + QStringLiteral("tail"),
         QString(98, QLatin1Char('x')) + emoji},
        {"combining marks stay with their letter", x99 + acute + QStringLiteral("tail"), x99},
        {"exactly a hundred", QString(100, QLatin1Char('y')), QString(100, QLatin1Char('y'))},
    };
    for (const DescriptionCase& c : cases) {
        const QString out = transformer().transformedValue(c.input);
        EXPECT_EQ(out, c.output) << c.name << ": " << out.toStdString();
        EXPECT_LE(out.size(), 100) << c.name;
    }
    // A null string has to stay null. QString's == treats null and empty as equal, so only isNull
    // can tell them apart here.
    EXPECT_TRUE(transformer().transformedValue(QString()).isNull());
}

} // namespace
