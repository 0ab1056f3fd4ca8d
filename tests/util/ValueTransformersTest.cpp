/*
 * Checks the value transformers that are registered by name, feeding each one ordinary, boundary
 * and unset inputs and comparing the resulting variants. The shared fixture installs its own
 * defaults store as the standard one, so a test can write the settings that a transformer is
 * expected to react to. Each test then fetches its transformer through a helper that fails loudly
 * on an unknown name. The day number test also pins the working calendar before converting,
 * because its result depends on the time zone.
 */
#include "util/text/AttributedString.h"
#include "util/dates/DateAdditions.h"
#include "util/colours/HVColorManager.h"
#include "util/MainWindowKeys.h"
#include "platform/objectgraph/ManagedObject.h"
#include "support/TestSupport.h"
#include "platform/UserDefaults.h"
#include "util/ValueTransformers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ValueTransformersTest : public ::testing::Test
{
protected:
    // Members are constructed before this body runs, so the pointer handed over refers to a
    // finished object.
    ValueTransformersTest() { UserDefaults::setStandard(&defaults); }
    // Runs before the members are destroyed, so the standard pointer is reset while the store
    // still exists.
    ~ValueTransformersTest() override { UserDefaults::setStandard(nullptr); }

    // Returns a reference, so a failed lookup has nothing to return; it throws instead, which
    // GoogleTest reports as a failure of the calling test.
    static const ValueTransformer& transformer(const char* name)
    {
        const ValueTransformer* t = ValueTransformer::forName(QString::fromLatin1(name));
        if (!t)
            throw std::runtime_error(name);
        return *t;
    }

    // Must stay above the store: its path is used to initialise the store, and reverse destruction
    // order keeps the directory until the store is gone.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
};

TEST_F(ValueTransformersTest, LookedUpByTheirExactNames)
{
    // Compares the whole list in order, so adding, removing or renaming a transformer means
    // updating this expectation.
    EXPECT_EQ(ValueTransformer::names(),
              (QStringList{"HVDateToNSDateTransformer", "HVEditableTimingNoteTransformer",
                           "HVEnableAddTaskButtonTransformer", "HVEnableSelectAllTransformer",
                           "HVNSStringToNSAttributedString"}));
    EXPECT_EQ(ValueTransformer::forName(QStringLiteral("hvEnableSelectAllTransformer")), nullptr);
    EXPECT_EQ(transformer("HVEnableSelectAllTransformer").name, "HVEnableSelectAllTransformer");
}

TEST_F(ValueTransformersTest, EnableSelectAll)
{
    // Code 3 is disabled by a selected display of 2, and code 2 by a hidden value of true or 1.
    // The row with hidden value 2 would fail under a plain boolean conversion, since 2 converts to
    // true. Codes 0, 1 and 7 stay enabled even with a display of 3 and hidden set.
    const struct
    {
        int code;
        QVariant selectedDataDisplay; // invalid: unset
        QVariant dataDisplayHidden;
        bool enabled;
    } cases[] = {
        {4, {}, {}, false},
        {3, {}, {}, true},
        {3, 0, {}, true},
        {3, 2, {}, false},
        {2, {}, {}, true},
        {2, {}, true, false},
        {2, {}, 1, false},
        {2, {}, 2, true}, // only exactly 1 hides
        {2, 3, false, true},
        {1, 3, true, true},
        {0, 3, true, true},
        {7, 3, true, true},
    };
    const ValueTransformer& t = transformer("HVEnableSelectAllTransformer");
    EXPECT_EQ(t.transformedValueClass, QMetaType::fromType<bool>());
    for (const auto& c : cases) {
        // Both keys are written for every row, so the 2 stored by the fourth row cannot leak into
        // the fifth.
        defaults.setObject(c.selectedDataDisplay, MainWindowKeys::HVSelectedDataDisplay);
        defaults.setObject(c.dataDisplayHidden, MainWindowKeys::HVDataDisplayHidden);
        EXPECT_EQ(t.transformedValue(c.code), QVariant(c.enabled))
            << c.code << " " << c.selectedDataDisplay.toString().toStdString() << " "
            << c.dataDisplayHidden.toString().toStdString();
    }
}

TEST_F(ValueTransformersTest, EnableAddTaskButton)
{
    const ValueTransformer& t = transformer("HVEnableAddTaskButtonTransformer");
    // The threshold is 2; the -5 row rules out a mere non-zero test.
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(), false}, {0, false}, {1, false}, {2, true}, {3, true}, {-5, false}};
    for (const auto& [input, enabled] : cases)
        EXPECT_EQ(t.transformedValue(input), QVariant(enabled)) << input.toString().toStdString();
}

TEST_F(ValueTransformersTest, EditableTimingNoteOnlyForTimings)
{
    const ValueTransformer& t = transformer("HVEditableTimingNoteTransformer");
    EXPECT_EQ(t.transformedValue(QVariant()), QVariant(false));
    // A valid variant holding a null pointer, unlike the invalid one above, so checking the
    // variant's validity alone is not enough.
    EXPECT_EQ(t.transformedValue(QVariant::fromValue<ManagedObject*>(nullptr)), QVariant(false));
    ManagedObject detached; // no entity: not a timing
    EXPECT_EQ(t.transformedValue(QVariant::fromValue(&detached)), QVariant(false));
    EXPECT_EQ(t.transformedValue(QStringLiteral("HVCDTiming")), QVariant(false));
}

TEST_F(ValueTransformersTest, NoteTextBecomesAttributedAndBack)
{
    const ValueTransformer& t = transformer("HVNSStringToNSAttributedString");
    ASSERT_TRUE(t.allowsReverseTransformation());
    const TextAttributes& note = HVColorManager::sharedColorManager().noteFontAttrs();

    // The second text is empty but not null: it must still yield one run, of length 0, whereas the
    // null string further down yields an invalid variant.
    for (const QString& text : {QStringLiteral("Call back ✓"), QStringLiteral("")}) {
        const QVariant out = t.transformedValue(text);
        ASSERT_TRUE(out.canConvert<AttributedString>());
        const AttributedString attributed = out.value<AttributedString>();
        EXPECT_EQ(attributed.string, text);
        // Fatal on mismatch, because the lines below index the first run.
        ASSERT_EQ(attributed.runs.size(), 1);
        EXPECT_EQ(attributed.runs[0].start, 0);
        // Lengths count UTF-16 units: the first text gives 11, with the check mark as one unit.
        EXPECT_EQ(attributed.runs[0].length, text.size());
        EXPECT_EQ(attributed.runs[0].attributes.charFormat, note.charFormat);
        EXPECT_EQ(attributed.runs[0].attributes.paragraphStyle, note.paragraphStyle);
        EXPECT_EQ(t.reverseTransformedValue(out), QVariant(text));
    }
    EXPECT_FALSE(t.transformedValue(QVariant()).isValid());
    EXPECT_FALSE(t.transformedValue(QVariant(QString())).isValid());
    EXPECT_FALSE(t.reverseTransformedValue(QVariant()).isValid());
}

TEST_F(ValueTransformersTest, DayNumberBecomesNoonOfThatDay)
{
    const ValueTransformer& t = transformer("HVDateToNSDateTransformer");
    EXPECT_FALSE(t.allowsReverseTransformation());
    // Noon maps to a different instant in each time zone, so the fixed UTC expectation at the end
    // needs this zone.
    const ScopedWorkingCalendar pinned(HVCalendar::defaultGregorian(QTimeZone("Europe/Berlin")));
    // Day 0 is included because zero is a real day and must not be treated as a missing value.
    for (qint64 day : {0LL, 17897LL}) {
        const QVariant out = t.transformedValue(day);
        // Checked first because extracting a Date from an unrelated type would silently give a
        // default one.
        ASSERT_EQ(out.metaType(), QMetaType::fromType<Date>());
        EXPECT_EQ(out.value<Date>(), DateAdditions::noonOfDayFromHVDate(day));
    }
    // 17897 is 2019-01-01: noon in Berlin is 11:00 UTC.
    EXPECT_EQ(t.transformedValue(17897).value<Date>().toQDateTime(QTimeZone::utc()),
              QDateTime(QDate(2019, 1, 1), QTime(11, 0), QTimeZone::utc()));
}

} // namespace
