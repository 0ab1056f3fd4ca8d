/*
 * Checks how the buttons react to keys, focus and the pointer, and what they draw. Tests that need
 * focus or time build on ControlsFixture, which activates a window and supplies a counted refusal
 * sound and a clock moved by hand. The others use a widget that is never shown: they send it
 * events directly or render it onto a white image and read single pixels. Those pixel checks rely
 * on the widget's background being left out, so that white means nothing was drawn there.
 */
#include "ControlsTestSupport.h"

#include "controls/buttons/HVButton.h"
#include "controls/buttons/HVButtonFontSmoothing.h"
#include "controls/buttons/HVLinkButton.h"
#include "controls/buttons/HVRadioButton.h"
#include "controls/buttons/HVRadioButtonCell.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// Puts the button between line edits, so that focus can come to it from one side and leave it to
// the other, or jump to a field further on.
class HVButtonTest : public ControlsFixture
{
protected:
    HVButtonTest()
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        button = new HVButton(QStringLiteral("OK"), &window);
        after = new QLineEdit(&window);
        elsewhere = new QLineEdit(&window);
        // The list type is spelled out because the pointers have different classes and auto could
        // not deduce one. The Tab order comes from the order in which the widgets were created
        // above, which is the same.
        for (QWidget* w : std::initializer_list<QWidget*>{field, button, after, elsewhere})
            layout->addWidget(w);
        // Must come before setFocus: hasFocus() is true only in the active window.
        activate(window);
        field->setFocus();
    }
    // Destroyed before the fixture's members in the base class, so the children go while the
    // clock, scheduler and feedback are still there.
    QWidget window;
    QLineEdit* field;
    HVButton* button;
    QLineEdit* after;
    QLineEdit* elsewhere;
};

TEST_F(HVButtonTest, TabbingOntoItMakesReturnClickItAndAMouseClickEndsThat)
{
    QSignalSpy clicks(button, &QPushButton::clicked);
    // A real Tab key is sent, not a plain setFocus(), because the test is about arriving by
    // keyboard.
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(button->hasReturnKeyEquivalent());
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks.size(), 1);

    field->setFocus();
    EXPECT_FALSE(button->hasReturnKeyEquivalent()) << "the focus left";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_TRUE(field->hasFocus()) << "a click does not take the focus";
    // Return goes to the field, not to the button, so a key equivalent still in force would show
    // up as a third click. The two counted are the earlier Return and the mouse click.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicks.size(), 2) << "after a mouse click Return does not click it";
}

TEST_F(HVButtonTest, ADisabledButtonClickedByKeyPlaysTheRefusalSound)
{
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    button->setEnabled(false); // the focus moves on, the key equivalent stays
    ASSERT_FALSE(button->hasFocus());
    // Disabling the button passed the focus to another widget; Return is sent to whichever one
    // that is, as a user's key press would be.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
    // The refused Return sounds once, emits no click and also ends the key equivalent.
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_FALSE(button->hasReturnKeyEquivalent());
}

TEST_F(HVButtonTest, TabMovesToNextKeyWhenSetAndAlongTheChainOtherwise)
{
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // The next key takes precedence over the chain: the same Tab that led to `after` now skips it.
    button->setNextKey(elsewhere);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_TRUE(elsewhere->hasFocus());
}

TEST(HVLinkButton, HighlightsWhileThePointerIsInside)
{
    HVLinkButton button(QStringLiteral("Link"));
    button.resize(80, 20);
    const auto render = [&button] {
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // Passing DrawChildren alone leaves out DrawWindowBackground, so the white fill stays
        // wherever the button paints nothing.
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixelColor(3, 10);
    };
    EXPECT_EQ(render(), QColor(Qt::white));
    // The button is never shown, so no real pointer can enter it. sendEvent delivers the event
    // before it returns, and the state can be read at once.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.mouseInside());
    // White darkened by 6.5 percent is 255 × 0.935, about 238; the tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(render().red(), 255 * (1 - 0.065), 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.mouseInside());
    EXPECT_EQ(render(), QColor(Qt::white));
}

TEST(HVRadioButtonCell, TheIdentifierChoosesTheGlyphCutOutOfTheDisc)
{
    const struct
    {
        const char* identifier;
        // A point within the hole that this glyph leaves in the disc; the shapes differ, so (12,
        // 12) does not serve for all four.
        QPointF insideGlyph;
    } glyphs[] = {{"continue", {12, 12}}, {"stop", {12, 12}}, {"stopstart", {12, 15}}, {"put", {12, 6}}};
    for (const auto& g : glyphs) {
        const std::optional<QPainterPath> icon = HVRadioButtonCell::iconPath(QString::fromLatin1(g.identifier));
        // Stops here when there is no path, because the lines below dereference the optional.
        ASSERT_TRUE(icon.has_value()) << g.identifier;
        // Under the winding rule a hole appears only where the outlines' directions cancel out, so
        // the contains() checks below depend on the direction of the glyph's outline as well as
        // its shape.
        EXPECT_EQ(icon->fillRule(), Qt::WindingFill);
        EXPECT_TRUE(icon->contains(QPointF(2.5, 12))) << g.identifier << ": the disc";
        EXPECT_FALSE(icon->contains(g.insideGlyph)) << g.identifier << ": the glyph is cut out";
        EXPECT_FALSE(icon->contains(QPointF(1, 1))) << g.identifier << ": outside the disc";
    }
    EXPECT_FALSE(HVRadioButtonCell::iconPath(QStringLiteral("put")) ->contains(QPointF(12, 17))) << "the tray";
    // Below the tray, near the lower rim, the disc is solid again.
    EXPECT_TRUE(HVRadioButtonCell::iconPath(QStringLiteral("put"))->contains(QPointF(12, 21.5)));
    EXPECT_FALSE(HVRadioButtonCell::iconPath(QString()).has_value());
    EXPECT_FALSE(HVRadioButtonCell::iconPath(QStringLiteral("pause")).has_value());
}

QImage rendered(QWidget& widget, qreal dpr = 1)
{
    // The image has dpr times as many pixels each way, and setting the ratio lets the widget go on
    // painting in its own units. A point (3, 12) of the widget is therefore pixel (6, 24) at a
    // ratio of 2.
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(HVRadioButton, DrawsItsIconBlueWhileOnAndDarkGreyOtherwise)
{
    HVRadioButton button(QStringLiteral("continue"), QStringLiteral("Continue"));
    button.resize(120, 24);
    EXPECT_EQ(rendered(button).pixelColor(3, 12).rgb(), HVRadioButtonCell::offColor().rgb());
    button.setChecked(true);
    QImage on = rendered(button);
    EXPECT_EQ(on.pixelColor(3, 12).rgb(), HVRadioButtonCell::onColor().rgb());
    // The image was filled with white beforehand, so white at the centre means the glyph is a gap
    // and not painted in a colour.
    EXPECT_EQ(on.pixelColor(12, 12), QColor(Qt::white)) << "the glyph shows what is behind";
    QImage twice = rendered(button, 2);
    EXPECT_EQ(twice.pixelColor(6, 24).rgb(), HVRadioButtonCell::onColor().rgb()) << "crisp at twice the pixels";
    EXPECT_EQ(twice.pixelColor(24, 24), QColor(Qt::white));
}

TEST(HVRadioButton, WithoutAKnownIdentifierDrawsItsTitleWithoutAnIcon)
{
    for (const QString& identifier : {QString(), QStringLiteral("other")}) {
        HVRadioButton button(identifier, QStringLiteral("Title"));
        button.resize(120, 24);
        // Checked on purpose: an icon drawn by mistake would then be in the on colour at (3, 12),
        // where white is expected.
        button.setChecked(true);
        EXPECT_FALSE(button.hasIcon());
        const QImage image = rendered(button);
        EXPECT_EQ(image.pixelColor(3, 12), QColor(Qt::white));
        int dark = 0;
        const QRect title = button.titleRect();
        for (int y = title.top(); y <= title.bottom(); ++y) {
            // Counts dark pixels in the first 40 columns of the title, each comparison adding 0 or
            // 1. A low threshold of more than 5 keeps the test independent of the exact font.
            for (int x = title.left(); x < title.left() + 40; ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        }
        EXPECT_GT(dark, 5) << "the title";
    }
}

TEST(HVButtonFontSmoothing, DrawsItsTitleNearBlackWithoutSubpixelSmoothing)
{
    HVButtonFontSmoothing button(QStringLiteral("Go"));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), HVButtonFontSmoothing::titleColor());
    // Masking looks at this one flag only, so other style strategy bits may be set without failing
    // the test.
    EXPECT_EQ(button.font().styleStrategy() & QFont::NoSubpixelAntialias, QFont::NoSubpixelAntialias);
}

} // namespace

// ---- The task colour swatch ----------------------------------------------------------

#include "controls/buttons/HVTaskColorButton.h"

namespace {

// Holds one swatch at a fixed place in an active window, with the manual clock at hand for the
// flash.
class TaskColorButtonTest : public ControlsFixture
{
protected:
    TaskColorButtonTest()
    {
        button = new HVTaskColorButton(&window);
        button->setGeometry(10, 10, 25, 16);
        activate(window);
    }
    // The swatch is 25 by 16, so (12, 8) is its middle. grab() paints the widget anew, so there is
    // no need to wait for a repaint.
    QRgb centrePixel() { return button->grab().toImage().pixel(12, 8); }
    QWidget window;
    HVTaskColorButton* button;
};

TEST_F(TaskColorButtonTest, ShowsThePreviewColourOnlyWhileAskedAndTheStoredOneAgainAfter)
{
    button->setColor(QColor(200, 30, 150));
    // Setting the preview colour alone changes nothing on screen; it shows only once drawing it is
    // switched on.
    button->setTemporaryColor(QColor(30, 140, 200));
    EXPECT_EQ(centrePixel(), qRgb(200, 30, 150));
    button->setDrawTemporaryColor(true);
    EXPECT_EQ(centrePixel(), qRgb(30, 140, 200));
    EXPECT_EQ(button->shownColor(), QColor(30, 140, 200));
    button->setDrawTemporaryColor(false);
    EXPECT_EQ(centrePixel(), qRgb(200, 30, 150));
}

TEST_F(TaskColorButtonTest, AFlashShowsAHiddenSwatchAtOnceAndHidesItAgainAfterPointEightSeconds)
{
    button->hide();
    button->flash();
    EXPECT_TRUE(button->isVisible());
    // Time moves only through advance(), so no real waiting is needed. At 0.7 seconds the swatch
    // is still up, and the next 0.1 brings the total to the 0.8 at which it is hidden.
    clock.advance(0.7);
    EXPECT_TRUE(button->isVisible());
    clock.advance(0.1);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(TaskColorButtonTest, AClickIsAnOrdinaryClickAndAGoneSwatchLeavesNoFlashBehind)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    button->flash();
    // Deleting a child also takes it out of its parent's list, so the window will not delete it a
    // second time.
    delete button;
    clock.advance(1.0); // the delayed hide of a deleted swatch must not run
    // There is no value left to compare: the test passes if advancing beyond the 0.8 seconds does
    // not touch the deleted swatch and crash.
    SUCCEED();
}

} // namespace
