/*
 * Checks hex colour entry at three levels: the parser that turns loose text into a sign and six
 * digits, the validator that judges text as it is typed, and the line edit that shows the effect
 * of both. The first two are called directly on tables of cases, while the field sits in an
 * activated window and gets key events. The validator is stricter than the parser: a space or a
 * stray letter, which the parser drops, is refused there.
 */
#include "ControlsTestSupport.h"

#include "controls/fields/HEXParser.h"
#include "controls/fields/HVColorPickerHexTextField.h"
#include "controls/fields/HVHexTextFieldFormatter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace {

struct NormalCase
{
    // Decoded as UTF-8 because one case holds a letter outside ASCII.
    const char* typed;
    const char* normal;
};

TEST(HexParser, NormalisesToANumberSignAndSixUpperCaseDigits)
{
    const NormalCase cases[] = {
        {"abc", "#AABBCC"},      // three digits double
        {"#12", "#120000"},      // padded with zeros
        {"", "#000000"},         // nothing at all
        {"12345678", "#123456"}, // cut to six
        {"#1234", "#123400"},    // four digits: padded, not doubled
        {"x#ab c", "#AABBCC"},   // the x, the second sign and the space go, leaving three
        {"#a1b2c3", "#A1B2C3"},  // upper case
        {"##", "#000000"},       // a second sign is no digit
        {"ggg", "#000000"},      // no hex digit at all
        {"é12", "#120000"},      // a non-ASCII letter is dropped
    };
    for (const NormalCase& c : cases)
        EXPECT_EQ(HEXParser::normalizeHexString(QString::fromUtf8(c.typed)), QString::fromLatin1(c.normal))
            << c.typed;
}

struct HexTypingCase
{
    const char* typed;
    QValidator::State state;
    const char* shown; // the text after validation
};

TEST(HexFieldFormatter, TakesHexDigitsAndTheNumberSignOnlyInUpperCaseUpToSixDigits)
{
    const HexTypingCase cases[] = {
        {"g", QValidator::Invalid, "g"},
        {"ff", QValidator::Acceptable, "FF"},
        {"#A1B2C3", QValidator::Acceptable, "#A1B2C3"}, // seven characters with the sign
        {"A1B2C3D", QValidator::Invalid, "A1B2C3D"},
        {"#a1b2c3d", QValidator::Invalid, "#a1b2c3d"},
        {"12 34", QValidator::Invalid, "12 34"},
        {"", QValidator::Acceptable, ""},
    };
    HVHexTextFieldFormatter formatter;
    // The limit counts digits without the sign, so "#A1B2C3" passes while "A1B2C3D", just as long,
    // does not.
    EXPECT_EQ(formatter.maximumLength(), 6);
    for (const HexTypingCase& c : cases) {
        // validate() may rewrite its argument, so each case gets its own copy: "ff" comes back as
        // "FF", while refused text must come back untouched.
        QString text = QString::fromLatin1(c.typed);
        int pos = int(text.size());
        EXPECT_EQ(formatter.validate(text, pos), c.state) << c.typed;
        EXPECT_EQ(text, QString::fromLatin1(c.shown)) << c.typed;
    }
}

class HexFieldTest : public ControlsFixture
{
protected:
    HexFieldTest()
    {
        field = new HVColorPickerHexTextField(&window);
        field->setGeometry(5, 5, 80, 18);
        activate(window);
        field->setFocus();
    }
    QWidget window;
    HVColorPickerHexTextField* field;
};

TEST_F(HexFieldTest, ReturnAfterTypingShowsTheNormalFormAndAnnouncesItsColour)
{
    QSignalSpy colours(field, &HVColorPickerHexTextField::colorEntered);
    QTest::keyClicks(field, QStringLiteral("3c6"));
    EXPECT_EQ(field->text(), QStringLiteral("3C6")) << "shown in upper case while typed";
    QTest::keyClick(field, Qt::Key_Return);
    // Each of the three digits doubles, 3 to 33, C to CC and 6 to 66, and the field shows the
    // result without the sign.
    EXPECT_EQ(field->text(), QStringLiteral("33CC66"));
    ASSERT_EQ(colours.size(), 1);
    EXPECT_EQ(colours.at(0).at(0).value<QColor>(), QColor(0x33, 0xcc, 0x66));
}

TEST_F(HexFieldTest, RefusedTypingAndPastesPlayTheRefusalSoundAndKeepTheText)
{
    field->setText(QStringLiteral("A1B2C3"));
    field->setModified(false);
    QTest::keyClicks(field, QStringLiteral("g"));
    EXPECT_EQ(field->text(), QStringLiteral("A1B2C3"));
    field->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("red please"));
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("A1B2C3"));
    // One refusal for the key and one for the paste, which is refused as a whole although "red
    // please" holds hex digits.
    EXPECT_EQ(refusals(), 2);
}

TEST_F(HexFieldTest, TheFocusPassingThroughWithoutAnEditAnnouncesNothing)
{
    QSignalSpy colours(field, &HVColorPickerHexTextField::colorEntered);
    field->setText(QStringLiteral("A1B2C3"));
    field->setModified(false);
    // Return and the loss of focus both end editing in a QLineEdit, so both are tried.
    QTest::keyClick(field, Qt::Key_Return);
    field->clearFocus();
    EXPECT_EQ(colours.size(), 0);
}

} // namespace
