// The duration picker's typing, driven with real key clicks on the widget and the manual
// clock: each case is a line of steps.
//   focus:h / focus:m   the hours or minutes field takes the focus
//   leave               the focus goes elsewhere (the field commits and pads)
//   3, a, ...           a character typed
//   up down left right bs del tab esc
//   +1.6                the clock moves on 1.6 s
//   =H,MM,D             the fields show H and MM and the duration is D seconds
//   !N                  the refusal sound has played N times in all
//   flag1 / flag0       the hours field's second-digit flag
#include "ControlsTestSupport.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One row of the table. The steps run from left to right on one picker, so each check sees the
// effect of all the steps before it. The name also becomes part of the test's name.
struct TypingCase
{
    const char* name;
    double initialDuration;
    const char* steps;
};

// A typed digit shows at once, but the duration may lag behind. In the second case, 3 shows as 3
// with 0 s, stays so up to 1.59 s, and at 1.6 s becomes 03 with 180 s. Pairs such as +1.59 and
// +0.01 pin the delay from both sides. Backspace also leaves the duration alone: 12:05 cut to 1:05
// keeps 43500 s until leaving makes it 3900 s.
const TypingCase kTypingCases[] = {
    {"two minute digits within 1.6 s take effect at once", 0, "focus:m 3 =0,3,0 +1.0 5 =0,35,2100 !0"},
    {"one minute digit takes effect after 1.6 s as 0x", 0, "focus:m 3 +1.59 =0,3,0 +0.01 =0,03,180 !0"},
    {"a second digit after 6 to 9 is refused and completed 1.5 s later", 0,
     "focus:m 7 5 !1 =0,7,0 +1.49 =0,7,0 +0.01 =0,07,420"},
    {"96 hours: a minute typed into the emptied field is refused for good", 345600,
     "focus:m bs bs =96,,345600 5 !1 +5 =96,,345600 leave =96,00,345600 !1"},
    {"minutes over two digits: a new first digit shows alone", 3600 + 35 * 60, "focus:m 4 =1,4,5700 5 =1,45,6300"},
    {"0 then 0 shows 00 without a change", 3600, "focus:m 0 =1,0,3600 0 =1,00,3600 +2 =1,00,3600 !0"},
    {"a minute above 96 hours is refused", 345600, "focus:m 5 !1 =96,00,345600 +2 =96,00,345600"},
    {"a letter is refused and changes nothing", 600, "focus:m a !1 =0,10,600 focus:h x !2 =0,10,600"},
    {"backspace removes the last digit; the commit reads what is left", 12 * 3600 + 300,
     "focus:h bs =1,05,43500 leave =1,05,3900"},
    {"delete removes the last digit too", 12 * 3600 + 300, "focus:m del =12,0,43500 leave =12,00,43200"},
    {"an hour digit over two digits, then its units digit", 25 * 3600 + 600,
     "focus:h 3 =3,10,90600 flag1 4 =34,10,123000 flag0 +1.6 =34,10,123000 flag0"},
    {"an hour digit over two digits alone takes effect after 1.6 s", 25 * 3600,
     "focus:h 3 +1.59 =3,00,90000 +0.01 =3,00,10800 flag0"},
    {"a small hour digit into one digit may get a units digit", 5 * 3600, "focus:h 2 =2,00,7200 flag1 7 =27,00,97200 flag0"},
    {"a large hour digit into one digit replaces it", 5 * 3600, "focus:h 9 =9,00,32400 flag0 3 =3,00,10800"},
    {"97 hours typed are refused and the shown digit waits for the commit", 12 * 3600,
     "focus:h 9 flag1 7 !1 flag0 =9,00,43200 +2 =9,00,43200 leave =9,00,32400"},
    {"an emptied hours field takes a first digit after 1.6 s", 3 * 3600 + 60,
     "focus:h bs =,01,10860 4 =4,01,10860 +1.6 =4,01,14460"},
    {"up by one minute", 600, "focus:m up =0,11,660"},
    {"up at 96:00 gives 0:00", 345600, "focus:h up =0,00,0"},
    {"down at 0:00 gives 96:00", 0, "focus:m down =96,00,345600"},
    {"up by one hour at 95:30 gives 96:00", 95 * 3600 + 1800, "focus:h up =96,00,345600"},
    {"down by one minute at 40 s gives 0:00", 40, "focus:m down =0,00,0"},
    {"up by one minute near the cap stops at 96:00", 345590, "focus:m up =96,00,345600"},
    {"left and right do nothing", 600, "focus:m left right =0,10,600 !0"},
    {"leaving an unedited field pads nothing away", 7 * 60, "focus:m leave =0,07,420"},
    {"a pending digit is committed when the field is left early", 3600, "focus:m 3 leave =1,03,3780 +2 =1,03,3780"},
};

class DurationPickerTypingTest : public ControlsFixture, public ::testing::WithParamInterface<TypingCase>
{
protected:
    // No host is set, so the cases see the picker's own texts and duration and nothing carried to
    // time pickers. The window must be active before a field can take the focus.
    DurationPickerTypingTest()
    {
        auto* layout = new QVBoxLayout(&window);
        picker = new HVDurationPicker(HVDurationPicker::Placement::AddTimingPopover, &window);
        other = new QLineEdit(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        activate(window);
    }

    void run(const TypingCase& c)
    {
        // Set before any field has the focus, so the initial duration is the starting point of the
        // edit and not part of it.
        picker->setDurationInSeconds(c.initialDuration);
        // Keys go to the field focused last. The hours field is just the start value, since each
        // case in the table begins with a focus step.
        HVDurationPickerTextField* field = picker->hours();
        const QStringList steps = QString::fromLatin1(c.steps).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& step : steps) {
            // Adds the current step to a failure message, since many steps share the same few
            // checks.
            SCOPED_TRACE(step.toStdString());
            if (step == QLatin1String("focus:h") || step == QLatin1String("focus:m")) {
                field = step.endsWith(QLatin1Char('h')) ? picker->hours() : picker->minutes();
                field->setFocus(Qt::MouseFocusReason);
                // Stops the case here, because keys sent to a field without the focus would make
                // the later checks misleading.
                ASSERT_TRUE(field->hasFocus());
            } else if (step == QLatin1String("leave")) {
                other->setFocus(Qt::MouseFocusReason);
            } else if (step.startsWith(QLatin1Char('+'))) {
                // Moving the manual clock lets the delayed digits take effect without real
                // waiting.
                clock.advance(step.mid(1).toDouble());
            } else if (step.startsWith(QLatin1Char('='))) {
                // Empty parts are kept by this split, so =96,,345600 gives 96, an empty minutes
                // text and 345600. That is how a case checks an emptied field.
                const QStringList parts = step.mid(1).split(QLatin1Char(','));
                EXPECT_EQ(picker->hours()->text(), parts.value(0));
                EXPECT_EQ(picker->minutes()->text(), parts.value(1));
                EXPECT_DOUBLE_EQ(picker->durationInSeconds(), parts.value(2).toDouble());
            } else if (step.startsWith(QLatin1Char('!'))) {
                // The count runs from the start of the case, so !1 after a later step also says
                // that no further refusal came.
                EXPECT_EQ(refusals(), step.mid(1).toInt());
            } else if (step.startsWith(QLatin1String("flag"))) {
                EXPECT_EQ(picker->state().secondDigitInHoursTextField(), step.endsWith(QLatin1Char('1')));
            } else if (const auto key = namedKey(step)) {
                QTest::keyClick(field, *key);
            } else {
                // Whatever is not a known step must be a single character. A misspelt step
                // therefore fails here instead of being typed letter by letter.
                ASSERT_EQ(step.size(), 1);
                QTest::keyClicks(field, step);
            }
        }
    }

    // Gives no value for a step that names no key, and the caller then types it as text. The names
    // have at least two letters, so they cannot be mistaken for a typed character.
    static std::optional<Qt::Key> namedKey(const QString& step)
    {
        static const std::pair<const char*, Qt::Key> keys[] = {
            {"up", Qt::Key_Up}, {"down", Qt::Key_Down}, {"left", Qt::Key_Left}, {"right", Qt::Key_Right},
            {"bs", Qt::Key_Backspace}, {"del", Qt::Key_Delete}, {"tab", Qt::Key_Tab}, {"esc", Qt::Key_Escape},
        };
        for (const auto& [name, key] : keys) {
            if (step == QLatin1String(name))
                return key;
        }
        return std::nullopt;
    }

    QWidget window;
    HVDurationPicker* picker;
    QLineEdit* other;
};

TEST_P(DurationPickerTypingTest, FollowsTheTypingRules)
{
    run(GetParam());
}

// Runs each table row as a test of its own, with a fresh picker and clock.
INSTANTIATE_TEST_SUITE_P(Table, DurationPickerTypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const ::testing::TestParamInfo<TypingCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so 1.6 s becomes 1_6_s. Two case names that differ in punctuation
                             // alone would collide. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace
