// The row background's recipe and the colour dot.
#include "TimingsDisplayFixture.h"

#include "timings/table/HVTimedEntriesTaskColorIndicator.h"
#include "timings/table/TimingsRowBackground.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerStaticTextField.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"

#include <QFontMetricsF>

#include <QMouseEvent>
#include <QVariantAnimation>

namespace {

// s is 6 above w in four of the cases and 20 above it in the two gutter cases, and the result
// depends on both: a width of 740 gives a band 727 wide with s at 746 and 734 wide with s at 760.
TEST(TimingsRowBackgroundTest, PlacesTheHeadingAndTheSelectionBandByWidths)
{
    struct Case
    {
        double w;
        double s;
        double headingX;
        QRectF band; // at offset 2
    };
    const Case cases[] = {
        {740, 746, 4, {5, 2, 727, 19}},          // full width, narrow: W − 13
        {741, 747, 4, {3, 2, 733, 19}},          // full width, wide: 733, not 740
        {800, 806, 32, {33, 2, 733, 19}},        // round((800 − 740) / 2) + 2
        {740, 760, 4, {5, 2, 734, 19}},          // gutter, narrow: W − 6
        {800, 820, 40, {41, 2, 730, 19}},        // gutter, wide: floor((W + 8 − 740) / 2 − 4) + 10
        {743, 749, 4, {4, 2, 733, 19}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimingsRowBackground::headingX(c.w, c.s), c.headingX) << c.w << " " << c.s;
        EXPECT_EQ(TimingsRowBackground::selectionBand(c.w, c.s, 2), c.band) << c.w << " " << c.s;
    }
}

// The order of the primitives is checked as well as their kinds, because later ones paint over
// earlier ones: the heading comes first, then the selection band, then the mark of the highlighted
// control.
TEST(TimingsRowBackgroundTest, DrawsHeadingSelectionAndHighlightAsTheRowAsks)
{
    using K = DrawingPrimitive::Kind;
    struct Case
    {
        const char* name;
        bool firstOfDay;
        bool selected;
        bool timingRow;
        // 2 marks the start field and 4 the duration. A mark is expected only when timingRow is
        // true, so the set's row with highlight 2 ends with its selection band.
        int highlight;
        QList<K> kinds;
        // Top of the selection band, compared only when the recipe holds a fill. Under a day
        // heading the band moves down from 2 to 25.
        double bandY;
    };
    const Case cases[] = {
        {"plain row", false, false, true, 0, {}, 0},
        {"heading", true, false, true, 0, {K::Gradient, K::Text}, 0},
        {"selected under a heading", true, true, true, 0, {K::Gradient, K::Text, K::Fill}, 25},
        {"selected, start marked", false, true, true, 2, {K::Fill, K::Fill}, 2},
        {"selected, duration marked", false, true, true, 4, {K::Fill, K::Clip, K::Fill, K::EndClip}, 2},
        {"a set's row marks nothing", false, true, false, 2, {K::Fill}, 2},
    };
    for (const Case& c : cases) {
        TimingsRowBackgroundInput in;
        in.w = 700;
        in.s = 700;
        in.firstOfDay = c.firstOfDay;
        in.dayText = QStringLiteral("Tuesday, January 10, 2017");
        in.selected = c.selected;
        in.timingRow = c.timingRow;
        in.highlight = c.highlight;
        // The fractional width makes the rounding visible: 40.7 is cut to 40 and then loses 2,
        // which gives the 38 checked below.
        in.highlightedControl = c.highlight == 4 ? QRectF(630, 3, 64, 19) : QRectF(400, 3, 40.7, 20);
        const RecipeList recipe = TimingsRowBackground::recipe(in);
        QList<K> kinds;
        for (const DrawingPrimitive& p : recipe)
            kinds.append(p.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        const QList<DrawingPrimitive> fills = recipe.ofKind(K::Fill);
        // Rows that are not selected produce no fill, and calling first() on an empty list is not
        // allowed.
        if (!fills.isEmpty()) {
            EXPECT_EQ(fills.first().rect.constant().y(), c.bandY) << c.name;
            EXPECT_EQ(fills.first().colour, TimingsRowBackground::selectionColor()) << c.name;
        }
        // The last fill is the control's mark only on a timing row. On a set's row it would be the
        // selection band itself.
        if (c.highlight == 2 && c.timingRow) {
            EXPECT_EQ(fills.last().rect.constant(), QRectF(401, 2, 38, 19)) << c.name; // x + 1, floor(w) − 2
        }
        if (c.highlight == 4) {
            // Index 1 is the Clip that follows the selection fill. Its left edge is the control's
            // 630 plus 7.
            EXPECT_EQ(recipe[1].rect.constant().x(), 637) << c.name; // the duration moved 7 right
        }
    }
}

class TimingsColorIndicatorTest : public TimingsDisplayFixture
{
};

// A press opens the info only after a wait, so the test steps the manual clock to just before and
// just after the expected moment.
TEST_F(TimingsColorIndicatorTest, PulsesOnceAndOpensTheInfoAfterAPlainClick)
{
    HVTimedEntriesTaskColorIndicator dot;
    int infos = 0;
    dot.setShowInfo([&] { ++infos; });
    dot.setRunning(true);
    // Starting twice must leave a single animation, and stopping twice must leave the dot fully
    // opaque.
    dot.setRunning(true);
    EXPECT_TRUE(dot.isPulsing());
    EXPECT_EQ(dot.findChildren<QVariantAnimation*>().size(), 1);
    dot.setRunning(false);
    EXPECT_FALSE(dot.isPulsing());
    dot.setRunning(false);
    EXPECT_EQ(dot.pulseOpacity(), 1.0);

    struct Case
    {
        const char* name;
        QEvent::Type type;
        Qt::KeyboardModifiers modifiers;
        int infos;
    };
    const Case cases[] = {
        {"plain click", QEvent::MouseButtonPress, {}, 1},
        {"Ctrl-click", QEvent::MouseButtonPress, Qt::ControlModifier, 0},
        {"second click of a double click", QEvent::MouseButtonDblClick, {}, 0},
    };
    for (const Case& c : cases) {
        // The callback set above counts into this shared variable, so it starts from zero for each
        // case.
        infos = 0;
        QMouseEvent press(c.type, QPointF(9, 9), QPointF(9, 9), Qt::LeftButton, Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(&dot, &press);
        EXPECT_FALSE(press.isAccepted()) << c.name << ": the table selects the row";
        // The info is still closed 0.19 s after the press and open at 0.21 s. The second step also
        // lets each case's wait run out before the next event, so the double-click row shows that
        // such an event starts no wait of its own.
        clock().advance(0.19);
        EXPECT_EQ(infos, 0) << c.name;
        clock().advance(0.02);
        EXPECT_EQ(infos, c.infos) << c.name;
    }
}

TEST_F(TimingsColorIndicatorTest, MarksNotesOfTimingsAndOfTheirSets)
{
    HVCDTiming* noted = finished(t, utcDate(2017, 1, 20, 9), utcDate(2017, 1, 20, 10), QStringLiteral("a note"));
    context()->processPendingChanges();
    struct Case
    {
        const char* name;
        HVTimingSetOrTiming* item;
        bool mark;
    };
    const Case cases[] = {
        {"a timing with a note", noted, true},
        {"its set", setOf(t, jan(20)), true},
        {"a timing without", overMidnight, false},
        {"a set without", setOf(a1, jan(14)), false},
    };
    // One dot serves all cases, with the marked items first, so the later ones also prove that a
    // mark is taken away again.
    HVTimedEntriesTaskColorIndicator dot;
    for (const Case& c : cases) {
        dot.setTimingSetOrTiming(c.item);
        EXPECT_EQ(dot.notesAvailable(), c.mark) << c.name;
    }
}

class TimingsDurationTextTest : public TimingsDisplayFixture
{
};

// A row's duration reads as its text does ("2h 00m"): each number against its unit and one
// space between, in the duration picker's fonts, not spread over the picker's field boxes.
TEST_F(TimingsDurationTextTest, ARowsDurationIsDrawnAsOneTextInsideItsPlace)
{
    makeDisplay();
    // This picker is never shown. It only supplies the fonts and unit texts from which the
    // expected width is computed.
    HVDurationPicker picker(HVDurationPicker::Placement::TimingsTable);
    const QFontMetricsF numbers(picker.hours()->font());
    const QFontMetricsF units(picker.hoursLabel()->font());
    const QString hoursUnit = picker.hoursLabel()->text();
    const QString minutesUnit = picker.minutesLabel()->text();
    // Without this the loop could pass having checked nothing.
    ASSERT_GE(table()->numberOfRows(), 2);
    for (int row = 0; row < table()->numberOfRows(); ++row) {
        HVTimedEntriesTableCellView* c = cell(row);
        ASSERT_TRUE(c);
        const QString text = c->fieldText(Field::Duration);
        const qsizetype h = text.indexOf(hoursUnit);
        // Rejects both a missing unit (-1) and a unit with no number before it (0).
        ASSERT_GT(h, 0) << text.toStdString();
        const QString hours = text.left(h);
        // With units "h" and "m", "2h 00m" has its first unit at 1, so the minutes start at 1 + 1
        // + 1 = 3 and lose their last character, leaving "00".
        const QString minutes = text.mid(h + hoursUnit.size() + 1).chopped(minutesUnit.size());
        const double width = numbers.horizontalAdvance(hours) + units.horizontalAdvance(hoursUnit + QLatin1Char(' '))
                             + numbers.horizontalAdvance(minutes) + units.horizontalAdvance(minutesUnit);
        const QRect place = c->fieldRect(Field::Duration);
        const QImage image = c->grab().toImage();
        // The bounds start crossed over, so a row with no dark pixel leaves right below left and
        // fails the assertion after the scan. Scanning to the end of the row, not of the place,
        // lets text that runs too far be noticed.
        int left = image.width();
        int right = -1;
        // From the place's left edge (the end time stands just before it) to the row's end.
        for (int x = std::max(0, place.left()); x < image.width(); ++x)
            for (int y = std::max(0, place.top()); y <= place.bottom() && y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 100 && qGray(image.pixel(x, y)) < 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "no duration drawn in row " << row;
        // One pixel beyond the rounded-up width is allowed for the soft edges of the glyphs.
        EXPECT_LE(right - left + 1, std::ceil(width) + 1) << row << " " << text.toStdString() << ": drawn apart";
        EXPECT_LE(right, place.right()) << row << " " << text.toStdString() << ": past its place";
    }
}

} // namespace
