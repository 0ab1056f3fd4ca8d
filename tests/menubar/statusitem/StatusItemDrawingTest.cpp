// What the status item draws in its three designs (the pictures as data), and the two
// presenters offscreen: the strip's pixels, clicks and hovering, the tray's icon and tool
// tip, and which presenter the desktop gets.
#include "StatusItemTestSupport.h"

#include "menubar/statusitem/StatusItemFactory.h"
#include "menubar/statusitem/drawing/StatusItemArtwork.h"
#include "menubar/statusitem/drawing/StatusItemDrawing.h"
#include "menubar/statusitem/menu/StatusItemMenuView.h"
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"
#include "menubar/statusitem/presenters/StatusItemTrayPresenter.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include "support/TestPaths.h"

namespace {

using Op = DrawingPrimitive;

// The fills of the highlight colour.
int highlightFills(const StatusItemPicture& p)
{
    // Counts by adding the comparison itself, so a fill in another colour adds 0 and a highlight
    // fill adds 1. A result of 1 therefore also proves that the highlight was not painted twice.
    int count = 0;
    for (const Op& op : p.opsOfKind(Op::Kind::Fill))
        count += op.colour == StatusItemAppearance::highlightColour();
    return count;
}

// Builds each picture as a list of drawing operations, so the tests can compare positions, colours
// and order without rendering any pixels. Only the strip, tray and double-resolution tests look at
// actual pixels.
class StatusItemDrawingTest : public StatusItemFixture
{
protected:
    // The badge tests need several timers running side by side, so the preference has to be stored
    // before the first `startTimer`.
    void SetUp() override
    {
        HVCDPreferences::setAllowMultipleTimersTo(true, context());
        save();
    }
    // Starts `count` timers on tasks of their own; the last one is shown.
    void runTimers(int count)
    {
        // Numbering begins at 0 on every call, but the running timers add up: nine followed by
        // three gives twelve, among them two tasks called "Task 0".
        for (int i = 0; i < count; ++i)
            startTimer(makeTask(QStringLiteral("Task %1").arg(i)));
    }
    StatusItemPicture picture(bool highlighted = false)
    {
        // Hands the highlight straight to the drawing instead of taking it from the panel's state.
        // Use `drawingPass` where the model's own highlight decision is under test.
        return StatusItemDrawing::picture(model(), model().itemWidth(), highlighted);
    }
    static QStringList imageNames(const StatusItemPicture& p)
    {
        // Names keep the drawing order, so comparing the whole list also catches an extra image or
        // a missing one.
        QStringList names;
        for (const Op& op : p.opsOfKind(Op::Kind::Image))
            names << op.imageName.toString();
        return names;
    }
};

TEST_F(StatusItemDrawingTest, TheCountBadgeShowsTheNumberOrAPlus)
{
    setCode(2);
    makeStatusItem();
    // Nine is still written as a number, at x 10. The three timers started below bring the total
    // to twelve, where the number gives way to `kManyTimers`, whose text starts 1.5 points further
    // left.
    runTimers(9);
    StatusItemPicture p = picture();
    EXPECT_EQ(imageNames(p), QStringList{QStringLiteral("HVStatusItemCircleGreen")});
    ASSERT_FALSE(p.texts().isEmpty());
    EXPECT_EQ(p.texts().first(), QStringLiteral("9"));
    EXPECT_EQ(p.opsOfKind(Op::Kind::Text).first().point(), QPointF(10, 6));

    runTimers(3);
    p = picture();
    EXPECT_EQ(p.texts().first(), StatusItemDrawing::kManyTimers);
    EXPECT_EQ(p.opsOfKind(Op::Kind::Text).first().point(), QPointF(8.5, 6));

    // With the animation on there is no badge, whatever the number.
    defaults().setBool(true, StatusItemNames::kAnimateStatusItem);
    // The default was changed after the item was made; the new picture picks it up without the
    // item being built again.
    p = picture();
    EXPECT_EQ(imageNames(p), QStringList{QStringLiteral("HVStatusItemCircleGreen")}) << "the pointer's base";
    EXPECT_FALSE(p.texts().contains(StatusItemDrawing::kManyTimers));
}

TEST_F(StatusItemDrawingTest, TheColouredDesignDrawsItsBackgroundIconNameAndTime)
{
    setCode(2);
    makeStatusItem();
    runTimers(1);
    const StatusItemPicture p = picture();
    ASSERT_EQ(p.design, StatusItemDesign::Coloured);
    const QList<Op> gradients = p.opsOfKind(Op::Kind::Gradient);
    ASSERT_EQ(gradients.size(), 2);
    // The background leaves 3 points free at both ends, hence the width less 6. It runs from y 3
    // to 19, centred in the 22-point height of the item.
    EXPECT_EQ(gradients[0].rect.constant(), QRectF(3, 3, model().itemWidth() - 6, 16));
    EXPECT_EQ(gradients[0].angle, 90);
    // This piece lies behind the icon: it covers x 0 to 22, while the icon below it in this test
    // spans 5.5 to 20.5. The name then starts at 25, clear of both.
    EXPECT_EQ(gradients[1].rect.constant(), QRectF(0, 4, 22, 14));
    EXPECT_EQ(gradients[1].angle, -90);
    EXPECT_EQ(imageNames(p), QStringList{QStringLiteral("HVStatusItemGreen")});
    EXPECT_EQ(p.opsOfKind(Op::Kind::Image).first().rect.constant(), QRectF(5.5, 3.5, 15, 15));
    const QList<Op> texts = p.opsOfKind(Op::Kind::Text);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].text, QStringLiteral("Task 0"));
    EXPECT_EQ(texts[0].point(), QPointF(25, 4));
    EXPECT_EQ(texts[1].point(), QPointF(model().timeXOrigin(), 4));
    EXPECT_EQ(texts[1].attributes->foregroundColor(), StatusItemAppearance::lightText());

    // All-task totals (code 7 and more) get a reversed gradient and a line before the time.
    setCode(7);
    const StatusItemPicture all = picture();
    const QList<Op> allGradients = all.opsOfKind(Op::Kind::Gradient);
    ASSERT_EQ(allGradients.size(), 3);
    // The drawing rounds the time's origin for the left edge but uses the unrounded value for the
    // width. With an origin of 80.4 and an item 140 wide, the gradient starts at 78 and is 59.6
    // wide.
    const double t = std::round(model().timeXOrigin());
    EXPECT_EQ(allGradients[1].rect.constant(),
              QRectF(t - 2, 4, model().itemWidth() - model().timeXOrigin(), 14));
    EXPECT_EQ(allGradients[1].angle, -90);
    // The line is one point wide and ends exactly where the gradient starts: from t - 3 to t - 2.
    EXPECT_EQ(all.opsOfKind(Op::Kind::Fill).first().rect.constant(), QRectF(t - 3, 4, 1, 15));
}

TEST_F(StatusItemDrawingTest, ThePlainDesignsPlaceholderAndTexts)
{
    setCode(1);
    // Set before the item is made, and no timer is started, so the picture shows the idle state
    // with dashes in place of figures.
    defaults().setBool(true, StatusItemNames::kSimpleStatusItemDesign);
    makeTask(QStringLiteral("Idle"));
    save();
    makeStatusItem();
    const StatusItemPicture p = picture();
    ASSERT_EQ(p.design, StatusItemDesign::Plain);
    // The placeholder is four separate texts after the name, each with a point of its own. That is
    // why index 4 below is the "m", 24.8 points right of the time's origin.
    EXPECT_EQ(p.texts(), (QStringList{QStringLiteral("Idle"), QStringLiteral("-"), QStringLiteral("h"),
                                      QStringLiteral("-"), QStringLiteral("m")}));
    const double tx = model().timeXOrigin();
    const QList<Op> texts = p.opsOfKind(Op::Kind::Text);
    EXPECT_EQ(texts[0].point(), QPointF(27, 4));
    EXPECT_EQ(texts[4].point(), QPointF(tx + 24.8, 4));
    // The simple design on a light bar writes in dark text.
    EXPECT_EQ(texts[0].attributes->foregroundColor(), StatusItemAppearance::darkText());
    EXPECT_EQ(imageNames(p), QStringList{QStringLiteral("HVStatusItemFullOffNew")});
    // This icon is taller than the item: 23 points starting at -1, so its top row falls above the
    // upper edge and its bottom meets 22.
    EXPECT_EQ(p.opsOfKind(Op::Kind::Image).first().rect.constant(), QRectF(2, -1, 23, 23));
}

TEST_F(StatusItemDrawingTest, HighlightOnlyInTheSimpleAndIconOnlyDesignsWhileThePanelHangsUnderTheItem)
{
    setCode(2);
    makeStatusItem();
    // The panel has to be both visible and attached; further down, clearing `attached` alone is
    // enough to drop the highlight.
    panel.visible = true;
    panel.attached = true;
    EXPECT_FALSE(model().wantsHighlight()) << "coloured";
    defaults().setBool(true, StatusItemNames::kSimpleStatusItemDesign);
    EXPECT_TRUE(model().wantsHighlight());
    // `wantsHighlight` only answers the question; the drawing pass is what carries the answer into
    // `isHighlighted`. Asking the model about its highlight after a change of the panel therefore
    // needs another pass first.
    StatusItemPicture p = StatusItemDrawing::drawingPass(model(), model().itemWidth());
    EXPECT_TRUE(model().isHighlighted());
    EXPECT_EQ(highlightFills(p), 1);
    EXPECT_EQ(p.opsOfKind(Op::Kind::Text).first().attributes->foregroundColor(),
              StatusItemAppearance::lightText());
    panel.attached = false;
    StatusItemDrawing::drawingPass(model(), model().itemWidth());
    EXPECT_FALSE(model().isHighlighted());

    // A dark desktop draws no highlight and writes the badge in light text.
    panel.attached = true;
    // The panel is attached again, so the missing highlight comes from the dark style and not from
    // the panel's state.
    model().handleInterfaceStyleChanged(true);
    runTimers(3);
    p = StatusItemDrawing::drawingPass(model(), model().itemWidth());
    EXPECT_EQ(highlightFills(p), 0);
    // The badge is drawn before the task name, so it is the first text here.
    EXPECT_EQ(p.opsOfKind(Op::Kind::Text).first().text, QStringLiteral("3"));
    EXPECT_EQ(p.opsOfKind(Op::Kind::Text).first().attributes->foregroundColor(),
              StatusItemAppearance::lightText());
}

TEST_F(StatusItemDrawingTest, TheIconAloneWithItsBadge)
{
    // With the name switched off the item falls into the icon-only design. The image then depends
    // on the number of timers: none, one, or several with a badge.
    HVUserDefaults2::setShowTaskNameInStatusIcon(false);
    makeStatusItem();
    EXPECT_EQ(imageNames(picture()), QStringList{QStringLiteral("HVStatusItemFullOffNew")});
    runTimers(1);
    EXPECT_EQ(imageNames(picture()), QStringList{QStringLiteral("HVStatusItemFullOnNew")});
    // A second call adds one more task, so two timers run now and the badge reads "2".
    runTimers(1);
    StatusItemPicture p = picture();
    EXPECT_EQ(imageNames(p), QStringList{QStringLiteral("HVStatusItemFullCircleOnNew")});
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(p.opsOfKind(Op::Kind::Text).first().point(), QPointF(10, 4));
    // Highlighted on a light bar: the white variants and the light text.
    p = picture(true);
    // The highlight is passed in directly, so this needs no open panel.
    EXPECT_EQ(imageNames(p), QStringList{QStringLiteral("HVStatusItemFullCircleWhiteNew")});
    EXPECT_EQ(p.opsOfKind(Op::Kind::Text).first().attributes->foregroundColor(),
              StatusItemAppearance::lightText());
}

// ---- The strip offscreen -------------------------------------------------------------------

class StatusItemStripTest : public StatusItemDrawingTest
{
protected:
    // The status item takes ownership of the strip; the pointer returned here is only borrowed and
    // is valid as long as the item keeps its presenter. It is set inside the factory callback,
    // which has to run before `makeStatusItemWith` returns.
    StatusItemStripPresenter* makeStrip()
    {
        StatusItemStripPresenter* strip = nullptr;
        makeStatusItemWith([&strip](StatusItemModel& m) {
            auto s = std::make_unique<StatusItemStripPresenter>(m);
            strip = s.get();
            return s;
        });
        return strip;
    }
};

TEST_F(StatusItemStripTest, TheStripDrawsTheRunningClockInGreen)
{
    setCode(2);
    StatusItemStripPresenter* strip = makeStrip();
    runTimers(1);
    // A widget has whole pixels, so a fractional item width is rounded up: 120.2 becomes 121, and
    // the end of the time is not cut off.
    EXPECT_EQ(strip->width(), int(std::ceil(model().itemWidth())));
    EXPECT_EQ(strip->height(), 22);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->isListed());
    EXPECT_EQ(model().itemGeometry(), strip->frameGeometry()) << "the panel hangs under it";
    const QImage image = strip->grab().toImage();
    // Saves a fourfold enlargement for looking at by eye; no check depends on it.
    image.scaled(image.size() * 4).save(hvtest::artifactsDir() + QStringLiteral("/status-item-strip-offscreen.png"));
    // Inside the clock's disc, clear of its hands.
    const QColor pixel = image.pixelColor(9, 11);
    // The tolerance of 12 per channel leaves room for shading and smoothed edges while still
    // telling the green from the bar's colour.
    EXPECT_NEAR(pixel.red(), 66, 12);
    EXPECT_NEAR(pixel.green(), 169, 12);
    EXPECT_NEAR(pixel.blue(), 61, 12);
    // The bar beside the item's rounded background.
    EXPECT_EQ(image.pixelColor(1, 1), StatusItemAppearance::barColour(false));
}

TEST_F(StatusItemStripTest, ALongerItemMovesTheStripAndThePanelsHearOfIt)
{
    setCode(2);
    StatusItemStripPresenter* strip = makeStrip();
    const QRect before = strip->frameGeometry();
    // The spy must be connected before the timer starts, or the move it causes would go uncounted.
    QSignalSpy moved(&model(), &StatusItemModel::itemMoved);
    runTimers(1);
    // Lets pending events run first, so that a resize or move still in the queue has reached the
    // strip before its frame is compared.
    QCoreApplication::processEvents();
    ASSERT_NE(strip->frameGeometry(), before) << "the running time widens the item";
    // The left edge gives way instead: an item 30 pixels wider starts 30 pixels further left.
    EXPECT_EQ(strip->frameGeometry().right(), before.right()) << "the strip keeps its right edge";
    EXPECT_GE(moved.count(), 1);
    const int count = moved.count();
    // Reporting an unchanged geometry must stay silent, so callers may call this freely after
    // anything that could have moved the item.
    model().itemGeometryMayHaveChanged();
    EXPECT_EQ(moved.count(), count) << "the same place is no move";
}

TEST_F(StatusItemStripTest, TwiceThePixelsStayCrisp)
{
    setCode(2);
    makeStatusItem();
    runTimers(1);
    const double w = model().itemWidth();
    // The size is in device pixels: 44 is twice the height of 22, and the width is rounded up
    // before doubling so that it stays even.
    QImage image(QSize(int(std::ceil(w)) * 2, 44), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter keeps working in the item's own points, and the same picture
    // fills the doubled image without any scaling code.
    image.setDevicePixelRatio(2);
    // A new `QImage` has undefined contents, so it is filled before anything is painted over it.
    image.fill(StatusItemAppearance::barColour(false));
    QPainter painter(&image);
    StatusItemDrawing::picture(model(), w, false).paint(painter);
    painter.end();
    // The same spot as (9, 11) in the strip's own test, doubled.
    const QColor pixel = image.pixelColor(18, 22);
    EXPECT_NEAR(pixel.green(), 169, 12);
    EXPECT_NEAR(pixel.red(), 66, 12);
}

TEST_F(StatusItemStripTest, ClicksAndHoveringReachTheModel)
{
    setCode(2);
    // The task must exist before the strip is made and clicked: it is the one shown, and the click
    // on the clock starts it.
    makeTask(QStringLiteral("Shown"));
    save();
    StatusItemStripPresenter* strip = makeStrip();
    // Five pixels from the right end is well away from the clock, so this click opens the panel; x
    // 10 below lies on the clock and starts the timer instead.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(strip->width() - 5, 10));
    EXPECT_EQ(panel.calls, QStringList{QStringLiteral("open")});
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(running().size(), 1) << "a click on the clock starts the shown task";
    QTest::mouseClick(strip, Qt::RightButton, Qt::NoModifier, QPoint(strip->width() - 5, 10));
    // An assertion that stops the test, because the next lines use the pointer.
    ASSERT_TRUE(strip->menuView());
    EXPECT_EQ(strip->menuView()->form(), StatusItemMenuView::Form::Strip);
    strip->menuView()->close();

    // The three points are the local, window and global positions. The events are sent directly,
    // so hovering works offscreen without a real pointer, and they may live on the stack because
    // `sendEvent` returns only after delivery.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(strip, &enter);
    EXPECT_TRUE(model().mouseIsInside());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip, &leave);
    EXPECT_FALSE(model().mouseIsInside());
}

TEST_F(StatusItemStripTest, AnItemWiderThanAThirdOfTheScreenShortensItsName)
{
    setCode(2);
    // Forty-five letters make a name too long for the strip, which must shorten it to stay within
    // `maximumLength` and remain listed.
    makeTask(QString(45, QLatin1Char('n')));
    save();
    StatusItemStripPresenter* strip = makeStrip();
    EXPECT_LE(model().itemWidth(), strip->maximumLength());
    EXPECT_TRUE(strip->isListed());
}

// ---- The tray offscreen ----------------------------------------------------------------------

TEST_F(StatusItemDrawingTest, TheTrayIconAndToolTip)
{
    setCode(2);
    HVCDTask* task = makeTask(QStringLiteral("Reading"));
    save();
    makeStatusItem();
    // Not running: an outline, clear in the middle.
    QImage icon = StatusItemTrayPresenter::iconImage(model(), 22);
    // The same pixel is sampled throughout, left of the icon's middle: fully clear in the outline,
    // covered once the clock is filled.
    EXPECT_EQ(qAlpha(icon.pixel(7, 11)), 0);
    EXPECT_EQ(StatusItemTrayPresenter::toolTip(model()), QStringLiteral("Reading\n0h 0m"));

    startTimer(task);
    // 65 minutes is chosen to cross the hour, so the tip has to carry over into "1h 5m".
    advance(65 * 60);
    icon = StatusItemTrayPresenter::iconImage(model(), 22);
    EXPECT_GT(qAlpha(icon.pixel(7, 11)), 150) << "running: a filled clock";
    EXPECT_EQ(StatusItemTrayPresenter::toolTip(model()), QStringLiteral("Reading\n1h 5m"));
    // At twice the pixels.
    const QImage twice = StatusItemTrayPresenter::iconImage(model(), 22, 2.0);
    // 22 points at a ratio of 2 give 44 pixels, and (7, 11) becomes (14, 22).
    EXPECT_EQ(twice.size(), QSize(44, 44));
    EXPECT_GT(qAlpha(twice.pixel(14, 22)), 150);

    // The timer started last becomes the shown one, so the tip restarts at 0h 0m although
    // "Reading" runs on. The line with the count appears only now: with one timer running it was
    // absent.
    startTimer(makeTask(QStringLiteral("Writing")));
    EXPECT_EQ(StatusItemTrayPresenter::toolTip(model()), QStringLiteral("Writing\n0h 0m\n2 timers running"));
    // Set to show no time, the tip tells how long the shown timer has run.
    advance(30 * 60);
    setCode(0);
    EXPECT_EQ(StatusItemTrayPresenter::toolTip(model()), QStringLiteral("Writing\n0h 30m\n2 timers running"));
}

TEST(StatusItemFactory, TheStripWhereThereIsNoTrayOrWhenTheUserAsksForIt)
{
    // Declared before the defaults so that it is destroyed after them, and the file they use stays
    // in a folder of its own, apart from the user's settings.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
    using Kind = StatusItemFactory::PresenterKind;
    EXPECT_EQ(StatusItemFactory::choosePresenter(true, defaults), Kind::Tray);
    EXPECT_EQ(StatusItemFactory::choosePresenter(false, defaults), Kind::Strip);
    // The user's wish outranks an available tray. Without a tray the result is the strip either
    // way, which the last check confirms.
    defaults.setBool(true, StatusItemNames::kStatusItemStrip);
    EXPECT_EQ(StatusItemFactory::choosePresenter(true, defaults), Kind::Strip);
    EXPECT_EQ(StatusItemFactory::choosePresenter(false, defaults), Kind::Strip);
}

TEST(StatusItemArtwork, EveryNamedImageIsOurs)
{
    // Two by two by three makes 12 combinations with six names each, so 72 names are checked.
    for (bool animate : {false, true})
        for (bool dark : {false, true})
            for (StatusItemDesign design : {StatusItemDesign::Coloured, StatusItemDesign::Plain, StatusItemDesign::IconOnly}) {
                const StatusItemImages i = StatusItemAppearance::images(design, animate, dark);
                // An empty name is allowed and means that the combination has no picture for that
                // slot; any other name must be known to the artwork. A new design or image name
                // has to be registered there to pass.
                for (const QString& name : {i.image, i.alternateImage, i.circleImage, i.lightImage,
                                            i.lightAlternateImage, i.lightCircleImage})
                    EXPECT_TRUE(name.isEmpty() || StatusItemArtwork::isKnown(name)) << name.toStdString();
            }
}

} // namespace
