/*
 * Tests the colour picker from its parts to the whole: first the mapping from view points to
 * spectrum pixels, then the favourites kept as strings in the defaults, and last the popover
 * driven by clicks, keys and pointer moves. A chosen colour leaves the picker as a notification,
 * which the picker fixture records in a list, while a hovered colour shows just on the origin
 * button. Expected spectrum colours are read from the shared HueLightnessField picture, so those
 * checks need no fixed values. A test of the fixture's own picker must call open() first, which
 * ties the picker to its origin button and shows it.
 */
#include "PopoversFixture.h"
#include "support/TestPaths.h"

#include "app/interfaces/TaskColorPickerInterface.h"
#include "controls/buttons/HVTaskColorButton.h"
#include "controls/fields/HVColorPickerHexTextField.h"
#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "platform/NotificationCenter.h"
#include "popovers/colour/ColorFavorites.h"
#include "popovers/colour/HueLightnessField.h"
#include "popovers/colour/HVColorPickerFavoriteButton.h"
#include "popovers/colour/HVColorPickerPopoverController.h"
#include "popovers/colour/HVColorPickerPopoverView.h"

#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <optional>

namespace {

// ---- The spectrum's mapping ----------------------------------------------------------

struct PointCase
{
    // Given in view coordinates, offset included. The pixel below counts from the picture's own
    // corner, and nullopt means that no pixel lies there.
    QPointF point;
    std::optional<QPoint> pixel;
};

TEST(ColourSpectrum, MapsPointsOfTheViewToItsPixelsWithEveryBoundIncluded)
{
    using namespace HueLightnessField;
    // The picture is 300 by 193 pixels, so the last column is 299 and the last row 192. A pixel is
    // the offset from kLeft and kTop with its fraction cut off: kLeft + 299.9 gives column 299,
    // while kLeft + 300 gives 300, which is past the end.
    const PointCase cases[] = {
        {{kLeft, kTop}, QPoint(0, 0)},                                 // the top-left pixel
        {{kLeft + 0.9, kTop + 0.9}, QPoint(0, 0)},                     // truncated, not rounded
        {{kLeft + 150.5, kTop + 96.2}, QPoint(150, 96)},               // inside
        {{kLeft + kWidth - 0.1, kTop + kHeight - 0.1}, QPoint(299, 192)}, // the last pixel
        {{kLeft + kWidth, kTop + kHeight}, std::nullopt},              // on the bounds, past the picture
        {{kLeft + kWidth, kTop + 10}, std::nullopt},                   // right bound: column 300
        {{kLeft - 1, 100}, std::nullopt},                              // left of it
        {{kLeft + 10, kTop - 0.5}, std::nullopt},                      // above it
        {{kLeft + 10, kTop + kHeight + 0.5}, std::nullopt},            // below it
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(pixelAt(c.point), c.pixel) << c.point.x() << "," << c.point.y();
        // contains() includes its far bounds, where pixelAt() finds no pixel. The point at kLeft +
        // kWidth, kTop + 10 is contained and still has no colour, so a caller can't take
        // contains() as proof of a pixel.
        EXPECT_EQ(contains(c.point), c.point.x() >= kLeft && c.point.x() <= kLeft + kWidth && c.point.y() >= kTop
                                         && c.point.y() <= kTop + kHeight);
    }
}

TEST(ColourSpectrum, IsBuiltOnceWithHueAcrossLightnessDownAndTransparentCorners)
{
    // Taken by reference, as a copied QImage would have an address of its own and the next check
    // compares addresses.
    const QImage& first = HueLightnessField::image();
    EXPECT_EQ(&first, &HueLightnessField::image()) << "one picture for the run";
    EXPECT_EQ(first.size(), QSize(HueLightnessField::kWidth, HueLightnessField::kHeight));
    // Twice the pixels both ways is four times the bytes. At four bytes a pixel, 300 x 193 takes
    // 231,600 bytes and the doubled picture 926,400, below the limit of 1,048,576.
    EXPECT_LE(first.sizeInBytes() * 4, 1024 * 1024) << "even drawn at twice the pixels it stays under 1 MB";
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << "rounded corner";
    // Rows 1, 96 and 191 of one column, so the order of lightness comes from the row alone. Column
    // 150 is the middle of the width, well away from the rounded corners.
    const QColor top = first.pixelColor(150, 1);
    const QColor middle = first.pixelColor(150, HueLightnessField::kHeight / 2);
    const QColor bottom = first.pixelColor(150, HueLightnessField::kHeight - 2);
    EXPECT_GT(top.lightnessF(), middle.lightnessF());
    EXPECT_GT(middle.lightnessF(), bottom.lightnessF());
    // Both samples lie in row 96, so the difference in hue comes from the column.
    EXPECT_NE(first.pixelColor(20, 96).hue(), first.pixelColor(120, 96).hue());
    // Colours come only from opaque pixels.
    EXPECT_FALSE(HueLightnessField::colorAt(first, QPointF(HueLightnessField::kLeft, HueLightnessField::kTop)).has_value());
    // colorAt() takes a point of the view and pixelColor() one of the picture. The offset on the
    // left side makes both name column 120, row 96.
    EXPECT_EQ(HueLightnessField::colorAt(first, QPointF(HueLightnessField::kLeft + 120, HueLightnessField::kTop + 96)),
              QColor(first.pixelColor(120, 96)));
}

// ---- Favourites ------------------------------------------------------------------------

class ColourFavouritesTest : public PopoversFixture
{
};

// A stored value, the colour that reading it must give, and the text that must lie in the defaults
// afterwards.
struct StoredCase
{
    const char* name;
    std::optional<QVariant> stored; // none: missing
    QColor shown;
    const char* written;
};

// Reading also repairs: after read() the key holds six upper-case digits. 3366cc is a valid colour
// and comes back as 3366CC, whereas #3366CC, with its sign, counts as bad and turns into FFFFFF.
TEST_F(ColourFavouritesTest, ABadOrMissingFavouriteShowsWhiteAndIsWrittenBackAsSixDigits)
{
    const QColor white(255, 255, 255);
    const StoredCase cases[] = {
        {"missing", std::nullopt, white, "FFFFFF"},
        {"none", QVariant(QStringLiteral("none")), white, "FFFFFF"},
        {"five digits", QVariant(QStringLiteral("12345")), white, "FFFFFF"},
        {"not hex", QVariant(QStringLiteral("GG0000")), white, "FFFFFF"},
        {"with a sign", QVariant(QStringLiteral("#3366CC")), white, "FFFFFF"},
        {"a number", QVariant(12), white, "FFFFFF"},
        {"lower case", QVariant(QStringLiteral("3366cc")), QColor(0x33, 0x66, 0xcc), "3366CC"},
        {"good", QVariant(QStringLiteral("A1B2C3")), QColor(0xa1, 0xb2, 0xc3), "A1B2C3"},
    };
    const QString key = QStringLiteral("HVColorPickerFavorite1");
    for (const StoredCase& c : cases) {
        // The cases share one key, so it is cleared first. Otherwise a value written back by an
        // earlier case could stand in for a missing one.
        defaults().removeObjectForKey(key);
        if (c.stored)
            defaults().setObject(*c.stored, key);
        EXPECT_EQ(ColorFavorites::read(defaults(), key), c.shown) << c.name;
        // Fetched after read(), which does the writing back. Before that the key would still hold
        // the case's raw value or nothing.
        const QVariant written = defaults().objectForKey(key);
        // The type is checked too, because toString() would turn a stored number into text and
        // hide it.
        EXPECT_EQ(written.typeId(), QMetaType::QString) << c.name;
        EXPECT_EQ(written.toString(), QString::fromLatin1(c.written)) << c.name;
    }
}

TEST_F(ColourFavouritesTest, AColourDroppedOnAFavouriteBecomesItAndIsStoredAsSixDigits)
{
    // The drop handler reached directly: the toolkit hands a drop only to the target of a
    // real drag.
    struct Favorite : HVColorPickerFavoriteButton
    {
        using HVColorPickerFavoriteButton::HVColorPickerFavoriteButton;
        using HVColorPickerFavoriteButton::dropEvent;
    };
    Favorite favorite(QStringLiteral("HVColorPickerFavorite2"), defaults());
    EXPECT_EQ(favorite.color(), QColor(Qt::white));
    favorite.resize(28, 22);
    favorite.show();
    // Plays both halves of a drag. If the button does not accept the enter event, no drop follows,
    // as in a real drag, and the result is false.
    const auto dropOn = [&favorite](QMimeData& mime) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&favorite, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        favorite.dropEvent(&drop);
        return drop.isAccepted();
    };
    QMimeData mime;
    // 0.2, 0.4 and 0.8 of 255 are 51, 102 and 204, which is 33, 66 and CC in hex.
    mime.setColorData(QColor::fromRgbF(0.2f, 0.4f, 0.8f));
    EXPECT_TRUE(dropOn(mime));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HVColorPickerFavorite2")), QStringLiteral("3366CC"));
    // Text that is no colour is not taken.
    QMimeData text;
    text.setText(QStringLiteral("blue"));
    // The refusal must also leave the key alone, so the colour of the first drop is still stored
    // afterwards.
    EXPECT_FALSE(dropOn(text));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HVColorPickerFavorite2")), QStringLiteral("3366CC"));
}

// ---- The picker ------------------------------------------------------------------------

class ColourPickerTest : public PopoversFixture
{
protected:
    // The base fixture comes first, since the button and the picker are built on its anchor and
    // defaults. The button's own colour, 200, 30, 150, equals C81E96, the text that open() puts in
    // the hex field.
    void SetUp() override
    {
        PopoversFixture::SetUp();
        origin = new HVTaskColorButton(&anchor);
        origin->setGeometry(20, 20, 25, 16);
        origin->setColor(QColor(200, 30, 150));
        picker = std::make_unique<HVColorPickerPopoverController>(
            defaults(), [this](const QColor& color, QPoint point) { drops.append({color, point}); });
        // Notifications go through the shared centre, so this list also receives what a second
        // picker posts, which the favourite test relies on.
        NotificationCenter::defaultCenter().addObserver(
            &observer, TaskColorNotifications::HVChangeTaskColorToNotification, nullptr,
            [this](const Notification& n) { posted.append(n.userInfo); });
    }
    void TearDown() override
    {
        // The picker goes before the base teardown, because it was given the fixture's defaults
        // and works with a button under its anchor.
        picker.reset();
        PopoversFixture::TearDown();
    }
    void open()
    {
        picker->setOriginTaskColorButton(origin);
        picker->showRelativeToButton(origin);
        picker->setHexText(QStringLiteral("C81E96"));
        ASSERT_TRUE(picker->isShown());
    }
    HVColorPickerPopoverView* view() const { return picker->view(); }
    // Turns a column and row of the picture into a point of the view. colourOf() takes the same
    // pair without the offset, so both can name one pixel.
    static QPoint onSpectrum(int column, int row)
    {
        return QPoint(HueLightnessField::kLeft + column, HueLightnessField::kTop + row);
    }
    static QColor colourOf(int column, int row) { return HueLightnessField::image().pixelColor(column, row); }

    QObject observer;
    HVTaskColorButton* origin = nullptr;
    std::unique_ptr<HVColorPickerPopoverController> picker;
    QList<QVariantMap> posted;
    QList<std::pair<QColor, QPoint>> drops;
};

TEST_F(ColourPickerTest, AClickOnTheSpectrumPostsItsColourWithoutATaskAndCloses)
{
    open();
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, onSpectrum(120, 96));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).value(TaskColorNotifications::ColorKey).value<QColor>(), colourOf(120, 96));
    // The key must be absent altogether, not present with an empty value.
    EXPECT_FALSE(posted.at(0).contains(TaskColorNotifications::TaskIDKey));
    EXPECT_FALSE(picker->isShown());
}

TEST_F(ColourPickerTest, AClickOffTheSpectrumOrOnItsFarBoundsDoesNothing)
{
    open();
    // The second point passes contains() but has no pixel, and the third has a pixel that is
    // transparent. Neither yields a colour, so neither may post or close.
    const QPoint points[] = {QPoint(HueLightnessField::kLeft - 1, 100),
                             QPoint(HueLightnessField::kLeft + HueLightnessField::kWidth, HueLightnessField::kTop + HueLightnessField::kHeight),
                             onSpectrum(0, 0) /* transparent corner */};
    for (const QPoint& p : points)
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(picker->isShown());
}

TEST_F(ColourPickerTest, HoveringPreviewsOnTheOriginButtonUntilThePointerLeavesOrThePickerCloses)
{
    open();
    view()->pointerMovedTo(onSpectrum(40, 60));
    EXPECT_TRUE(origin->drawTemporaryColor());
    EXPECT_EQ(origin->shownColor(), colourOf(40, 60));
    view()->pointerMovedTo(onSpectrum(200, 150));
    EXPECT_EQ(origin->shownColor(), colourOf(200, 150));
    // Leaving ends the temporary colour, and the button's own colour, untouched by the preview,
    // shows again.
    view()->pointerMovedTo(QPointF(2, 2));
    EXPECT_FALSE(origin->drawTemporaryColor()) << "off the spectrum";
    EXPECT_EQ(origin->shownColor(), QColor(200, 30, 150));

    // A preview is started again so that closing has one to end.
    view()->pointerMovedTo(onSpectrum(40, 60));
    ASSERT_TRUE(origin->drawTemporaryColor());
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isShown()) << "Escape closes";
    EXPECT_FALSE(origin->drawTemporaryColor()) << "closing ends the preview";
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ColourPickerTest, RealMouseMovesReachTheViewAndPreview)
{
    open();
    QTest::mouseMove(view(), onSpectrum(100, 50));
    // The event carries no pressed button, as in plain hovering. Qt delivers such moves to a
    // widget just when its mouse tracking is on, hence the check on hasMouseTracking() beside the
    // preview.
    QMouseEvent move(QEvent::MouseMove, QPointF(onSpectrum(100, 50)), view()->mapToGlobal(QPointF(onSpectrum(100, 50))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &move);
    EXPECT_TRUE(view()->hasMouseTracking());
    EXPECT_EQ(origin->shownColor(), colourOf(100, 50));
}

TEST_F(ColourPickerTest, TheHexFieldPostsItsColourAndLeavesThePickerOpen)
{
    open();
    EXPECT_EQ(view()->hexField()->text(), QStringLiteral("C81E96"));
    view()->hexField()->setFocus();
    // Selecting first makes the typed digits replace C81E96 instead of joining it.
    view()->hexField()->selectAll();
    // Three digits are a short form in which each is doubled: 3c6 becomes 33CC66, which the field
    // shows after Return.
    QTest::keyClicks(view()->hexField(), QStringLiteral("3c6"));
    QTest::keyClick(view()->hexField(), Qt::Key_Return);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).value(TaskColorNotifications::ColorKey).value<QColor>(), QColor(0x33, 0xcc, 0x66));
    EXPECT_EQ(view()->hexField()->text(), QStringLiteral("33CC66"));
    EXPECT_TRUE(picker->isShown());
}

TEST_F(ColourPickerTest, AFavouriteClickPostsItsColourAndCloses)
{
    // Stored before the picker that shows it is built. The one from SetUp() already exists by now,
    // so the test makes its own.
    defaults().setString(QStringLiteral("3366CC"), ColorFavorites::keys().at(2));
    HVColorPickerPopoverController fresh(defaults(), {});
    fresh.setOriginTaskColorButton(origin);
    fresh.showRelativeToButton(origin);
    ASSERT_EQ(fresh.view()->favorites().size(), ColorFavorites::keys().size());
    QTest::mouseClick(fresh.view()->favorites().at(2), Qt::LeftButton);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).value(TaskColorNotifications::ColorKey).value<QColor>(), QColor(0x33, 0x66, 0xcc));
    EXPECT_FALSE(fresh.isShown());
    // Every other favourite was missing: white, written back.
    EXPECT_EQ(defaults().stringForKey(ColorFavorites::keys().at(0)), QStringLiteral("FFFFFF"));
}

TEST_F(ColourPickerTest, DrawsTheSpectrumTheHexFieldAndTheFavouritesCrispAtTwiceThePixels)
{
    open();
    // The image has twice the view's pixels both ways and a ratio of 2, so painting still uses the
    // view's coordinates.
    QImage picture(view()->size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(QColor(0xf6, 0xf6, 0xf6));
    // DrawChildren alone leaves out the window background, so the fill above stays visible
    // wherever nothing is painted.
    view()->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    picture.save(hvtest::artifactsDir() + QStringLiteral("/colour-picker-2x.png"));
    // pixelColor() counts device pixels and ignores the ratio, so a view point is doubled: 100, 50
    // is read at 200, 100.
    const auto at = [&](QPoint p) { return picture.pixelColor(p * 2); };
    // What is drawn under a point is what a click there chooses.
    for (const QPoint& p : {onSpectrum(100, 96), onSpectrum(20, 20), onSpectrum(250, 170)})
        EXPECT_EQ(at(p), HueLightnessField::colorAt(HueLightnessField::image(), p)) << p.x() << "," << p.y();
    // geometry() is in the parent's coordinates, so its centre can be looked up in the picture of
    // the view directly.
    const QWidget* favorite = view()->favorites().first();
    EXPECT_EQ(at(favorite->geometry().center()), QColor(Qt::white)) << "a missing favourite shows white";
    const QWidget* hex = view()->hexField();
    EXPECT_EQ(at(QPoint(hex->geometry().left() + 3, hex->geometry().center().y())), QColor(186, 185, 184))
        << "the hex field's grey ground";
}

} // namespace
