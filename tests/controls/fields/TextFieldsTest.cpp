/*
 * Exercises the text-field controls and the small text and drawing helpers behind them. The early
 * tests feed tables or single values to pure functions and a validator, and then repeat the length
 * rule through a real QLineEdit. The three-digit field gets a fixture with a second widget to move
 * the focus to, because its typing, clicking and colours depend on focus and on window activation.
 * The rest build one display control at a time and read back its font, palette, geometry or
 * painted pixels.
 */
#include "ControlsTestSupport.h"

#include "controls/fields/HVCroppedTextField.h"
#include "controls/fields/HVCustomColorTextField.h"
#include "controls/fields/HVCustomTextFieldFormatter.h"
#include "controls/fields/HVDatePickerCell.h"
#include "controls/fields/HVInputTextField.h"
#include "controls/fields/HVTextCut.h"
#include "controls/fields/HVTextFieldFontSmoothing.h"
#include "controls/fields/HVTokenFieldCell.h"
#include "controls/fields/HVTopPaddingTextView.h"

#include "util/colours/HVColorManager.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// ---- Cutting at character boundaries ---------------------------------------------------

struct CutCase
{
    const char* name;
    QString text;
    // Counted in UTF-16 code units, as QString counts them, so one emoji uses up two. A negative
    // value means no limit.
    qsizetype maxUnits;
    QString expected;
};

TEST(HVTextCut, CutsOnlyAtCharacterBoundaries)
{
    // The lengths in units matter below: emoji has 4 (a, b and two surrogates), combining has 5
    // and flag has 5 (x and two pairs).
    const QString emoji = QString::fromUtf8("ab\xF0\x9F\x98\x80"); // a, b, U+1F600 (a surrogate pair)
    const QString combining = QString::fromUtf8("Rene\xCC\x81");   // e + U+0301
    const QString flag = QString::fromUtf8("x\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"); // x + regional D, E
    // Where the limit falls inside a character, the cut moves back to that character's start. For
    // the flag, limit 4 lands in the middle of E; going back to 3 units would leave valid UTF-16
    // but half a flag, so the result is "x". For the accent, limit 4 falls between e and U+0301,
    // so the e goes as well.
    const CutCase cases[] = {
        {"fits", QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {"plain", QStringLiteral("abcdef"), 4, QStringLiteral("abcd")},
        {"negative keeps all", QStringLiteral("abcdef"), -1, QStringLiteral("abcdef")},
        {"zero", QStringLiteral("abc"), 0, QString()},
        {"inside a surrogate pair", emoji, 3, QStringLiteral("ab")},
        {"after a surrogate pair", emoji, 4, emoji},
        {"inside a combining sequence", combining, 4, QStringLiteral("Ren")},
        {"inside a flag", flag, 4, QStringLiteral("x")},
        {"first character too long", emoji.mid(2), 1, QString()},
    };
    for (const CutCase& c : cases) {
        const QString cut = HVTextCut::leftAtCharacterBoundary(c.text, c.maxUnits);
        EXPECT_EQ(cut, c.expected) << c.name;
        // Holds whatever the table expects: a result must not end in the first half of a pair.
        // isEmpty() comes first because back() needs a character.
        EXPECT_TRUE(cut.isEmpty() || !cut.back().isHighSurrogate()) << c.name;
    }
}

// ---- The length formatter -------------------------------------------------------------

TEST(HVCustomTextFieldFormatter, RefusesTextsLongerThanTheLimitAndNeverChangesThem)
{
    HVCustomTextFieldFormatter formatter(5);
    EXPECT_TRUE(formatter.isPartialStringValid(QStringLiteral("12345")));
    EXPECT_FALSE(formatter.isPartialStringValid(QStringLiteral("123456")));
    QString text = QStringLiteral("123456");
    // validate() takes both arguments by reference and could edit them, so the text is compared
    // again after the refusal.
    int pos = 6;
    EXPECT_EQ(formatter.validate(text, pos), QValidator::Invalid);
    EXPECT_EQ(text, QStringLiteral("123456"));

    formatter.setMaxLength(-1);
    EXPECT_TRUE(formatter.isPartialStringValid(QString(100000, QLatin1Char('x')))) << "a negative limit allows any length";
    // Zero is a real limit, unlike -1: the empty text is the one length that still passes.
    formatter.setMaxLength(0);
    EXPECT_TRUE(formatter.isPartialStringValid(QString()));
    EXPECT_FALSE(formatter.isPartialStringValid(QStringLiteral("a")));
}

TEST(HVCustomTextFieldFormatter, TheSixthCharacterTypedIntoAFieldOfFiveIsRefused)
{
    QLineEdit field;
    HVCustomTextFieldFormatter formatter(5);
    field.setValidator(&formatter);
    // The keys arrive one by one, so the validator judges six growing texts. The first five pass
    // and the sixth is dropped, leaving the earlier text in place.
    QTest::keyClicks(&field, QStringLiteral("abcdef"));
    EXPECT_EQ(field.text(), QStringLiteral("abcde"));
    // QLineEdit does not own its validator, and the formatter, declared later, is destroyed before
    // the field. Detaching it keeps the field from outliving a validator it still uses.
    field.setValidator(nullptr);
}

TEST(HVCustomTextFieldFormatter, AnEmojiThatWouldPassTheLimitIsRefusedWhole)
{
    QLineEdit field;
    HVCustomTextFieldFormatter formatter(5);
    field.setValidator(&formatter);
    QTest::keyClicks(&field, QStringLiteral("abcd"));
    // The insertion arrives as a whole: 4 + 2 = 6 units against a limit of 5. Filling the one free
    // unit would store a lone high surrogate.
    field.insert(QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(field.text(), QStringLiteral("abcd")) << "no half of a surrogate pair is stored";
    field.setValidator(nullptr);
}

TEST(HVCustomTextFieldFormatter, FixupCutsATooLongTextAtACharacterBoundary)
{
    HVCustomTextFieldFormatter formatter(3);
    // Five units with a limit of 3, which falls between the two surrogates. The result therefore
    // has 2 units, one fewer than the limit allows.
    QString text = QString::fromUtf8("ab\xF0\x9F\x98\x80z");
    formatter.fixup(text);
    EXPECT_EQ(text, QStringLiteral("ab"));
    QString shortText = QStringLiteral("ab");
    formatter.fixup(shortText);
    EXPECT_EQ(shortText, QStringLiteral("ab"));
}

// ---- The three-digit field --------------------------------------------------------------

struct ChangeCase
{
    const char* current;
    // An empty replacement stands for a deletion.
    QString replacement;
    bool allowed;
};

TEST(HVInputTextField, TypingRuleAllowsUpToThreeDecimalDigits)
{
    // The rule looks at the length after the edit and at the kind of the new characters. "12" with
    // "34" would make four digits and is refused although there is room for one of them, while a
    // deletion passes even when the field is full.
    const ChangeCase cases[] = {
        {"", QStringLiteral("1"), true},
        {"12", QStringLiteral("3"), true},
        {"123", QStringLiteral("4"), false},
        {"12", QStringLiteral("34"), false},
        {"1", QStringLiteral("a"), false},
        {"1", QStringLiteral(" "), false},
        {"123", QString(), true}, // a deletion
        {"", QString::fromUtf8("\xD9\xA3"), true}, // ARABIC-INDIC DIGIT THREE is a decimal digit
        {"", QString::fromUtf8("\xC2\xB2"), false}, // superscript two is not
    };
    for (const ChangeCase& c : cases)
        EXPECT_EQ(HVInputTextField::shouldChangeText(QString::fromUtf8(c.current), c.replacement), c.allowed)
            << c.current << " + " << c.replacement.toStdString();
}

class InputFieldTest : public ControlsFixture
{
protected:
    InputFieldTest()
    {
        // The window is the parent of the layout and of both line edits and deletes them, so the
        // fixture keeps plain pointers to them.
        auto* layout = new QVBoxLayout(&window);
        field = new HVInputTextField(&window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
    }
    QWidget window;
    HVInputTextField* field;
    // Gives the focus somewhere to go, which the tests about entering and leaving the field need.
    QLineEdit* other;
};

TEST_F(InputFieldTest, AFourthDigitOrALetterPlaysTheRefusalSoundAndBackspaceIsAlwaysAllowed)
{
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("123"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    // refusals() is a running count: 0 after three good digits, 1 after the fourth, 2 after the
    // letter. The Backspace in between adds nothing.
    EXPECT_EQ(refusals(), 0);
    QTest::keyClick(field, Qt::Key_4);
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    EXPECT_EQ(refusals(), 1);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    // The field holds two digits here, so the refusal is due to the letter and not to the length.
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_EQ(refusals(), 2);
}

TEST_F(InputFieldTest, APasteThatWouldPassThreeDigitsIsRefused)
{
    field->setText(QStringLiteral("1"));
    // "1" and "234" would make four digits. The paste is refused as a whole and not shortened to
    // "123", while "23" fits exactly.
    QGuiApplication::clipboard()->setText(QStringLiteral("234"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    EXPECT_EQ(refusals(), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("23"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("123"));
}

TEST_F(InputFieldTest, AClickEmptiesTheFieldAndLeavingItEmptyEndsWithTwo)
{
    // hasFocus() is true only in the active window, so the window has to be activated before the
    // focus is tested.
    activate(window);
    field->setText(QStringLiteral("15"));
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->hasFocus());
    // Taking the focus away from the emptied field is what writes "2"; the former 15 does not come
    // back.
    other->setFocus();
    EXPECT_EQ(field->text(), QStringLiteral("2"));
}

TEST_F(InputFieldTest, TheFocusArrivingByTabSelectsNothing)
{
    activate(window);
    field->setText(QStringLiteral("45"));
    other->setFocus();
    // Backtab goes back in tab order to the field, which was created before this widget. A plain
    // QLineEdit selects its whole text when the focus arrives this way.
    QTest::keyClick(other, Qt::Key_Backtab);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->hasSelectedText());
}

TEST_F(InputFieldTest, LooksAreDarkWhileTheWindowIsActiveAndLightOtherwise)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    activate(window);
    EXPECT_TRUE(field->hasDarkLooks());
    EXPECT_EQ(field->fillColor(), HVInputTextField::darkFill());
    EXPECT_EQ(field->textColor(), colors.darkText());

    QWidget otherWindow;
    // Activating a second window takes the activation away from the first, which is what turns the
    // looks light.
    activate(otherWindow);
    EXPECT_FALSE(field->hasDarkLooks());
    EXPECT_EQ(field->fillColor(), HVInputTextField::lightFill());
    EXPECT_EQ(field->textColor(), colors.lightText());
    EXPECT_EQ(field->dashShadowColor(), QColor::fromRgbF(0.7555f, 0.7555f, 0.7555f));

    otherWindow.hide();
    window.showFullScreen();
    field->changeMain();
    EXPECT_TRUE(field->hasDarkLooks()) << "full screen keeps the dark looks";
}

TEST_F(InputFieldTest, DrawsItsLozengeInTheFillColour)
{
    window.resize(120, 60);
    field->setGeometry(0, 0, 80, 17);
    QImage image(field->size(), QImage::Format_ARGB32_Premultiplied);
    // White beneath the drawing shows up any pixel that the field leaves unpainted.
    image.fill(Qt::white);
    field->render(&image);
    // The expected colours are read from the field itself, so the check holds for dark and light
    // looks alike. rgb() leaves the alpha out of the comparison.
    EXPECT_EQ(image.pixelColor(40, 8).rgb(), field->fillColor().rgb()) << "inside the rounded rectangle";
    EXPECT_EQ(image.pixelColor(29, 9).rgb(), field->dashColor().rgb()) << "the dash";
}

// ---- Display fields ---------------------------------------------------------------------

TEST(HVTextFieldFontSmoothing, SmoothsOnlyOverAnOpaqueBackgroundOfItsOwn)
{
    EXPECT_FALSE(HVTextFieldFontSmoothing::usesFontSmoothing(false, Qt::white));
    EXPECT_FALSE(HVTextFieldFontSmoothing::usesFontSmoothing(true, Qt::transparent));
    // An alpha of 1 out of 255 is already enough to count as a background; Qt::transparent has 0.
    EXPECT_TRUE(HVTextFieldFontSmoothing::usesFontSmoothing(true, QColor(255, 255, 255, 1)));

    HVTextFieldFontSmoothing field;
    EXPECT_EQ(field.font().styleStrategy() & QFont::NoSubpixelAntialias, QFont::NoSubpixelAntialias)
        << "a clear background draws without font smoothing";
    field.setBackgroundColor(Qt::white);
    field.setDrawsBackground(true);
    EXPECT_EQ(field.font().styleStrategy() & QFont::NoSubpixelAntialias, 0);
    // A new font arrives with its own style strategy, so the control has to apply its choice again
    // whenever the font is set.
    field.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    EXPECT_EQ(field.font().styleStrategy() & QFont::NoSubpixelAntialias, 0) << "a new font keeps the choice";
    field.setDrawsBackground(false);
    // Changing the strategy must leave the other properties of the font alone, hence the look at
    // the size.
    EXPECT_EQ(field.font().pointSize(), 20);
    EXPECT_EQ(field.font().styleStrategy() & QFont::NoSubpixelAntialias, QFont::NoSubpixelAntialias);
}

TEST(HVCustomColorTextField, TakesTheNamedColourOfTheColourManager)
{
    HVCustomColorTextField field;
    const QColor before = field.palette().color(QPalette::WindowText);
    // An unknown name leaves the present colour in place and does not fall back to some default.
    field.setColorName(QStringLiteral("noSuchColour"));
    EXPECT_EQ(field.palette().color(QPalette::WindowText), before);
    field.setColorName(QStringLiteral("dataSelectionTier2Color"));
    EXPECT_EQ(field.palette().color(QPalette::WindowText), HVColorManager::sharedColorManager().dataSelectionTier2Color());
}

TEST(HVCroppedTextField, LinesFollowWithoutLeading)
{
    HVCroppedTextField field;
    field.setText(QStringLiteral("one\ntwo"));
    const QFontMetricsF metrics(field.font());
    EXPECT_DOUBLE_EQ(field.lineHeight(), metrics.ascent() + metrics.descent());
    // Rounding up happens once, over the whole text. Lines of 15.3 would give ceil(30.6) = 31,
    // where rounding each line first would give 32.
    EXPECT_EQ(field.sizeHint().height(), int(std::ceil(2 * field.lineHeight())));
}

TEST(HVTopPaddingTextView, IsForDisplayOnly)
{
    HVTopPaddingTextView view;
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(view.isReadOnly());
    // Measured from contentsRect(), so that the width of a frame is not counted as padding.
    EXPECT_EQ(view.viewport()->geometry().top() - view.contentsRect().top(), HVTopPaddingTextView::kTopPadding);
}

TEST(HVTokenFieldCell, ClipsToItsRoundedFrameAndStrokesTheBezel)
{
    // The left edge moves 3 out and the right edge 1 in (104 to 103); the top moves 2 in and the
    // bottom 4 in (26 to 22).
    EXPECT_EQ(HVTokenFieldCell::drawingRectForBounds(QRectF(4, 4, 100, 22)), QRectF(1, 6, 102, 16));
    QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The callback fills the whole frame with red, so a corner that stays white proves the clip,
    // and an edge in another colour proves the bezel.
    HVTokenFieldCell::drawWithFrame(painter, QRectF(0, 0, 60, 30), true, [](QPainter& p) { p.fillRect(0, 0, 60, 30, Qt::red); });
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "the corner is clipped";
    EXPECT_EQ(image.pixelColor(30, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 0).rgb(), HVTokenFieldCell::bezelColor().rgb()) << "the bezel on the edge";
}

TEST(HVDatePickerCell, CentresThePickerInItsParent)
{
    EXPECT_EQ(HVDatePickerCell::centredX(101, 50), 25);
    // A picker wider than its parent gets a negative x and sticks out by 5 on both sides. In the
    // line above, 51 / 2 is cut down to 25.
    EXPECT_EQ(HVDatePickerCell::centredX(40, 50), -5);
    QWidget parent;
    parent.resize(200, 40);
    // Declared after its parent, the picker is destroyed first and leaves the parent's list of
    // children, so it is not deleted twice.
    QLineEdit picker(&parent);
    picker.move(3, 7);
    HVDatePickerCell::centreInParent(&picker);
    EXPECT_EQ(picker.size(), picker.sizeHint());
    EXPECT_EQ(picker.x(), (200 - picker.width()) / 2);
    // Centring is horizontal only: the y given by move() stays.
    EXPECT_EQ(picker.y(), 7);
}

} // namespace
