// The popovers' decisions without widgets: the rounding block and its texts, the time values
// with their captions, the origin summaries, the path header's layout, the add-note
// decision and the add-note pop-up's items.
#include "app/delegate/CurrentInputEvent.h"
#include "platform/testing/FixedWidthTextMeasurer.h"
#include "popovers/addnote/AddNoteRules.h"
#include "popovers/info/InfoPopoverFacts.h"
#include "popovers/notes/TaskPathLayout.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace InfoPopoverFacts;

TEST(InfoPopoverFactsTest, RoundingDescriptions)
{
    // The hundreds of a code pick the direction and the last two digits the minutes: 115 is up and
    // 15, 330 is down and 30. 200 and 201 read alike, since 0 minutes counts as one. Codes below
    // 100, negative ones included, mean no rounding, while 450 has no direction to name and leaves
    // just its minutes.
    const struct { qint16 code; const char* text; } cases[] = {
        {115, "round up to nearest 15 minutes"}, {200, "round to nearest minute"}, {201, "round to nearest minute"},
        {330, "round down to nearest 30 minutes"}, {0, "no rounding"}, {30, "no rounding"}, {450, "50 minutes"},
        {-1, "no rounding"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundingDescription(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST(InfoPopoverFactsTest, RoundingBlockStates)
{
    // The first three columns are the arguments, the rest the expected block. With a parent, -1
    // selects item 0 and shows the inherited text; without one the inherit item is hidden and -1
    // falls to item 1, as 45 and 99 do. 115 selects item 2 with tag 15. The height is 224, or 239
    // once the minutes or the inherited text takes its extra 15.
    const struct {
        qint16 own; bool parent; qint16 effective;
        bool inheritHidden; int index; bool minutes; int tag; bool inherited; int height;
    } cases[] = {
        // A top-level task never offers "inherit"; its -1 reads as no rounding.
        {-1, false, 0, true, 1, false, 1, false, 224},
        {-1, true, 215, false, 0, false, 1, true, 239},
        {45, true, 45, false, 1, false, 1, false, 224},
        {99, false, 99, true, 1, false, 1, false, 224},
        {115, false, 115, true, 2, true, 15, false, 239},
        // Round down by 0 minutes selects the minutes item 1.
        {300, true, 300, false, 4, true, 1, false, 239},
    };
    for (const auto& c : cases) {
        const RoundingBlock block = roundingBlock(c.own, c.parent, c.effective);
        SCOPED_TRACE(c.own);
        EXPECT_EQ(block.inheritItemHidden, c.inheritHidden);
        EXPECT_EQ(block.typeIndex, c.index);
        EXPECT_EQ(block.minutesShown, c.minutes);
        // The tag has a meaning just while the minutes are shown; the 1 in the other rows is
        // filler and is not compared.
        if (c.minutes) {
            EXPECT_EQ(block.minutesTag, c.tag);
        }
        EXPECT_EQ(block.inheritedShown, c.inherited);
        EXPECT_EQ(block.height, c.height);
    }
    // The text describes the effective code 215, not the task's own -1, which would read as no
    // rounding.
    EXPECT_EQ(roundingBlock(-1, true, 215).inheritedText, QStringLiteral("round to nearest 15 minutes"));
}

TEST(InfoPopoverFactsTest, TimeValuesAndCaptions)
{
    // A is the unarchived share of the total T, in seconds, so the archived share is 5400 - 3600 =
    // 1800, shown as 0h 30m 0s. The two differ so that a row tells which of them a text was made
    // from.
    const double A = 3600, T = 5400;
    // With both kinds of descendants all three values show: A, T - A and T. With archived ones
    // alone just T - A remains. Without archived descendants there is nothing to split, so the
    // whole of T goes to one value: the archived one for an archived task, else the plain
    // duration. A value that is not active has an empty text.
    const struct {
        bool archivedDesc, unarchivedDesc, archived;
        const char *duration, *archivedDuration, *total;
        bool d, a, t;
    } cases[] = {
        {true, true, false, "1h 0m 0s", "0h 30m 0s", "1h 30m 0s", true, true, true},
        {true, false, false, "", "0h 30m 0s", "", false, true, false},
        {false, false, true, "", "1h 30m 0s", "", false, true, false},
        {false, true, false, "1h 30m 0s", "", "", true, false, false},
    };
    for (const auto& c : cases) {
        const TimeValues v = timeValues(A, T, c.archivedDesc, c.unarchivedDesc, c.archived);
        EXPECT_EQ(v.duration, QString::fromUtf8(c.duration));
        EXPECT_EQ(v.archivedDuration, QString::fromUtf8(c.archivedDuration));
        EXPECT_EQ(v.totalDuration, QString::fromUtf8(c.total));
        EXPECT_EQ(v.durationActive, c.d);
        EXPECT_EQ(v.archivedActive, c.a);
        EXPECT_EQ(v.totalActive, c.t);
    }
}

TEST(InfoPopoverFactsTest, OriginsCollapseFirstSeenFirst)
{
    // The repeated laptop and ann are listed once, and the null device and null user leave no
    // empty entry between commas. The kinds 0, 2, 3, 0 give three names in that order, the last 0
    // adding nothing.
    const OriginSummary s = summarizeOrigins({{"laptop", "ann", 0}, {"laptop", "ann", 2}, {QString(), "bob", 3},
                                              {"desk", QString(), 0}});
    EXPECT_EQ(s.devices, QStringLiteral("laptop, desk"));
    EXPECT_EQ(s.users, QStringLiteral("ann, bob"));
    EXPECT_EQ(s.kinds, QStringLiteral("Horavant, CSV Import, Horavant Mobile"));
    const OriginSummary none = summarizeOrigins({});
    EXPECT_TRUE(none.devices.isEmpty() && none.users.isEmpty() && none.kinds.isEmpty());
}

// Every character 8 points wide, a line 16 high (font size 16, factors 0.5 and 1.0).
class TaskPathLayoutTest : public ::testing::Test
{
protected:
    // The size is set explicitly because the measurer's widths scale with it; the platform's
    // default font size would shift every break. All cases share the 293 points of width, which
    // the sums in the table are compared with.
    TaskPathLayout lay(const QStringList& components)
    {
        QFont font;
        font.setPointSizeF(16);
        return TaskPathLayout::layout(components, font, 293, measurer);
    }
    FixedWidthTextMeasurer measurer{0.5, 1.0};
};

TEST_F(TaskPathLayoutTest, Layouts)
{
    const QString n10 = QString(10, 'a');   // 80 points
    const QString n20 = QString(20, 'b');   // 160 points
    const QString n30 = QString(30, 'c');   // 240 points
    // Names on one row are 15 points apart. Two of 160 need 160 + 160 + 15 = 335, more than 293,
    // so the second moves down. 80, 160 and 80 need 350 together, but the first two take 255 and
    // stay, leaving the third for row 2. Each row adds 17 to the height. An empty list and four
    // names both give tier 0 and a single row.
    const struct {
        QStringList components; int tier; int row2; int row3; double height; bool indent2; bool indent3;
    } cases[] = {
        {{n10}, 1, 1, 1, 17, false, false},
        {{n10, n20}, 2, 1, 1, 17, false, false},                    // 80 + 160 + 15 fits
        {{n20, n20}, 2, 2, 1, 34, true, false},                     // the second name on row 2
        {{n10, n10, n10}, 3, 1, 1, 17, false, false},              // 240 + 30 fits one row
        {{n10, n20, n10}, 3, 1, 2, 17 + 17, false, true},          // the third below
        {{n30, n10, n10}, 3, 2, 2, 17 + 17, true, false},          // second and third share row 2
        {{n30, n30, n30}, 3, 2, 3, 3 * 17, true, true},            // three rows
        {{}, 0, 1, 1, 17, false, false},
        {{"a", "b", "c", "d"}, 0, 1, 1, 17, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components.join('|').toStdString());
        const TaskPathLayout l = lay(c.components);
        EXPECT_EQ(l.tier, c.tier);
        EXPECT_EQ(l.rowOfTier2, c.row2);
        EXPECT_EQ(l.rowOfTier3, c.row3);
        EXPECT_DOUBLE_EQ(l.realHeight, c.height);
        // The indent is part of the text itself: a name that starts a lower row gets three leading
        // spaces. In the case of 240, 80 and 80 the third name follows the second on row 2 and so
        // has none.
        EXPECT_EQ(l.tier2.startsWith("   "), c.indent2);
        EXPECT_EQ(l.tier3.startsWith("   "), c.indent3);
    }
}

TEST_F(TaskPathLayoutTest, SeparatorInsideANameStaysOneName)
{
    // The names arrive as a list and must not be joined and split again at the separator, or this
    // would become three tiers. At 80 + 32 + 15 = 127 points both fit one row, so the second name
    // carries no indent and can be compared exactly.
    const TaskPathLayout l = lay({QStringLiteral("Client ❯ A"), QStringLiteral("Work")});
    EXPECT_EQ(l.tier, 2);
    EXPECT_EQ(l.tier1, QStringLiteral("Client ❯ A"));
    EXPECT_EQ(l.tier2, QStringLiteral("Work"));
}

TEST(AddNoteRulesTest, Decision)
{
    const Qt::KeyboardModifiers none, alt(Qt::AltModifier), meta(Qt::MetaModifier), ctrl(Qt::ControlModifier);
    // The setting gives each type its default and Alt or Meta inverts it: type 2 at setting 2
    // opens without keys, stays closed with Alt, and opens again with Alt when consider is false,
    // as the keys are then ignored. Setting 1 opens type 3 but not type 2; type 4 opens at 1, 2 or
    // 3. Types 1, 5 and 6 open here even at setting 0 or with Alt, while 0 and 7 stay closed at 3.
    // Setting 7 must not be masked to its low bits, which would open type 2.
    const struct { int type; int setting; bool consider; Qt::KeyboardModifiers mods; bool right; bool opens; } cases[] = {
        {2, 0, true, none, false, false}, {2, 0, true, alt, false, true}, {2, 2, true, alt, false, false},
        {2, 3, true, alt, false, false}, {2, 2, true, none, false, true}, {2, 2, false, alt, false, true},
        {3, 1, true, none, false, true}, {2, 1, true, none, false, false},
        // A right click that stopped the timer keeps the panel closed even without the keys.
        {3, 1, false, none, true, false},
        // Meta stands where Control stood and inverts; Ctrl does not.
        {3, 0, true, meta, false, true}, {3, 0, true, ctrl, false, false},
        {4, 0, true, none, false, false}, {4, 0, true, alt, false, true},
        {4, 1, true, none, false, true}, {4, 2, true, alt, false, false}, {4, 3, true, none, false, true},
        // Out-of-range settings count as 0.
        {2, 7, true, none, false, false}, {3, -1, true, alt, false, true},
        {1, 0, true, alt, true, true}, {5, 0, false, none, false, true}, {6, 3, true, alt, false, true},
        {0, 3, true, none, false, false}, {7, 3, true, none, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddNoteRules::opens(c.type, c.setting, c.consider, c.mods, c.right), c.opens)
            << "type " << c.type << " setting " << c.setting << " mods " << int(c.mods) << " right " << c.right;
}

TEST(AddNoteRulesTest, CurrentEventRecordsClicksAndKeys)
{
    // The target knows nothing of the recorder, which is handed the application instead. sendEvent
    // delivers before it returns, so the recorded state can be read straight after each call.
    CurrentInputEvent recorder(QCoreApplication::instance());
    QWidget target;
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                      Qt::AltModifier);
    QCoreApplication::sendEvent(&target, &right);
    EXPECT_TRUE(CurrentInputEvent::current().isRightMouse());
    EXPECT_EQ(CurrentInputEvent::current().modifiers, Qt::AltModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::MetaModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&target, &key);
    // A key press replaces the whole record: the right button is forgotten and Alt gives way to
    // Meta, rather than the two adding up.
    EXPECT_FALSE(CurrentInputEvent::current().isRightMouse());
    EXPECT_EQ(CurrentInputEvent::current().modifiers, Qt::MetaModifier);
    // Letting go of a key is no new decision.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Meta, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
    // The release carries no modifiers, so recording it would have left NoModifier here.
    EXPECT_EQ(CurrentInputEvent::current().modifiers, Qt::MetaModifier);
    // The record is read through static functions and would otherwise carry Meta into later tests.
    CurrentInputEvent::clear();
}

class AddNoteMenuTest : public ::testing::Test
{
protected:
    AddNoteRules::Menu build(const QList<AddNoteRules::Timing>& running, const QList<AddNoteRules::Timing>& recent,
                             std::optional<AddNoteRules::Timing> preferred = std::nullopt)
    {
        // Paths compacted by cutting to whole characters of 5 points; suffixes 5 a character.
        auto compact = [this](const QStringList& components, double width) {
            // Keeps the width offered for each path in call order, so a test can check how much
            // room an item's suffix left.
            widths << width;
            return components.join(QStringLiteral(" ❯ ")).left(int(width / 5));
        };
        auto measure = [](const QString& text) { return 5.0 * text.size(); };
        return AddNoteRules::menu(running, recent, preferred, compact, measure);
    }
    static AddNoteRules::Timing timing(const char* uuid, const void* task, const char* name, bool running,
                                       const char* start, const char* end = "")
    {
        // A timing without an end gets an empty but non-null end string; running ones are built
        // that way, and their suffix says "now" instead.
        return {QString::fromUtf8(uuid), task, {QString::fromUtf8(name)}, running, QString::fromUtf8(start),
                QString::fromUtf8(end)};
    }
    QList<double> widths;
    // Only the addresses matter: they are the task identities by which repeated tasks are
    // recognised. The values are not read.
    int a = 0, b = 0, c = 0;
};

TEST_F(AddNoteMenuTest, NoTimingsGiveTheDashItemAndIgnoreThePreferred)
{
    // A preferred timing is normally appended when the lists lack it; with both lists empty it is
    // dropped, leaving no items and a selection of -1. The height for no timings is still 30, not
    // 0.
    const AddNoteRules::Menu m = build({}, {}, timing("x", &a, "A", false, "08:00", "09:00"));
    EXPECT_TRUE(m.items.isEmpty());
    EXPECT_EQ(m.selected, -1);
    EXPECT_EQ(AddNoteRules::confinementHeight(m.numberOfTimings), 30);
}

TEST_F(AddNoteMenuTest, RepeatedTasksGetSuffixesOthersThePathAlone)
{
    // Task a occurs twice, so both its timings need their times to be told apart, while b occurs
    // once. The preferred timing matches the second one's uuid, so it selects index 1 and adds no
    // fourth item.
    const AddNoteRules::Menu m = build({timing("1", &a, "Write", true, "09:15"), timing("2", &a, "Write", true, "10:00")},
                                       {timing("3", &b, "Read", false, "07:00", "08:00")},
                                       timing("2", &a, "Write", true, "10:00"));
    ASSERT_EQ(m.items.size(), 3);
    EXPECT_EQ(m.items[0].title, QStringLiteral("Write | 09:15 - now"));
    EXPECT_EQ(m.items[1].title, QStringLiteral("Write | 10:00 - now"));
    EXPECT_EQ(m.items[2].title, QStringLiteral("Read"));
    EXPECT_EQ(m.selected, 1);
    EXPECT_EQ(m.numberOfTimings, 3);
    EXPECT_EQ(AddNoteRules::confinementHeight(3), 84);
    // The suffix's width comes off the 260 points; a lone path gets all of them.
    EXPECT_DOUBLE_EQ(widths[0], 260 - 5.0 * QStringLiteral(" | 09:15 - now").size());
    // The suffix above has 14 characters, 70 points, which leaves 190 for its path. The indexes
    // rely on paths being compacted in item order.
    EXPECT_DOUBLE_EQ(widths[2], 260);
}

TEST_F(AddNoteMenuTest, PreferredOutsideTheListsIsAppendedAndSelected)
{
    // No listed timing has the uuid "old", so the preferred one comes last, at index 2. Its task
    // occurs nowhere else and gets the bare path.
    const AddNoteRules::Menu m = build({timing("1", &a, "Write", true, "09:15")},
                                       {timing("3", &b, "Read", false, "07:00", "08:00")},
                                       timing("old", &c, "Call", false, "05:00", "05:30"));
    ASSERT_EQ(m.items.size(), 3);
    EXPECT_EQ(m.items[2].uuid, QStringLiteral("old"));
    EXPECT_EQ(m.items[2].title, QStringLiteral("Call"));
    EXPECT_EQ(m.selected, 2);
    // A preferred timing of a repeated task carries the ended form.
    const AddNoteRules::Menu r = build({timing("1", &a, "Write", true, "09:15")},
                                       {timing("3", &a, "Write", false, "07:00", "08:00")},
                                       timing("old", &a, "Write", false, "05:00", "05:30"));
    // Here the appended timing's task is also in the lists, so it takes a suffix, with its own end
    // time as it is not running.
    EXPECT_EQ(r.items.last().title, QStringLiteral("Write | 05:00 - 05:30"));
}

TEST_F(AddNoteMenuTest, TimingsWithoutUuidOrTitleGetNoItem)
{
    AddNoteRules::Timing noUuid = timing("", &a, "Write", true, "09:00");
    // fromUtf8 makes an empty string of "", not a null one, so the uuid is set to null here by
    // hand.
    noUuid.uuid = QString();
    // The same timing is both listed and preferred: it must neither get an item from the list, nor
    // be appended, nor be matched as the selection.
    const AddNoteRules::Menu m = build({noUuid, timing("2", &b, "Read", true, "09:00")}, {}, noUuid);
    ASSERT_EQ(m.items.size(), 1);
    EXPECT_EQ(m.items[0].uuid, QStringLiteral("2"));
    EXPECT_EQ(m.selected, 0) << "no preferred item: the first is chosen";
}

} // namespace
