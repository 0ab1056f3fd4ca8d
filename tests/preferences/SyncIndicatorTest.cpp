// The sync indicator the panel and the main window hold: its states, fades and turn on
// Qt's animation clock, its colours, and the glyph built once per size.
#include "app/delegate/SyncIndicatorState.h"
#include "app/interfaces/SyncStatusSource.h"
#include "controls/views/HVSyncIndicatorView.h"

#include <QImage>
#include <QSignalSpy>
#include <QThread>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

TEST(SyncIndicatorTest, StatesShowFadeAndTurn)
{
    HVSyncIndicatorView view;
    view.resize(20, 20);
    EXPECT_TRUE(view.isHidden()) << "starts hidden at state 0";
    EXPECT_EQ(view.currentSyncState(), 0);

    // Animated 0 on a hidden view: nothing.
    view.setSyncStateTo(0, true);
    EXPECT_TRUE(view.isHidden());
    EXPECT_NE(view.fadeAnimation()->state(), QAbstractAnimation::Running);

    // Animated 1: fades in over 0.2 s and turns.
    view.setSyncStateTo(1, true);
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.alpha(), 0.0);
    EXPECT_EQ(view.fadeAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(view.fadeAnimation()->duration(), 200);
    EXPECT_TRUE(view.isTurning());
    EXPECT_EQ(view.turnAnimation()->duration(), 2000);
    EXPECT_EQ(view.turnAnimation()->loopCount(), -1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.fadeAnimation()->state() != QAbstractAnimation::Running; }, 2000));
    EXPECT_EQ(view.alpha(), 1.0);

    // The same state again, and 2 after 1: the turn goes on, no second one.
    view.setSyncStateTo(1, true);
    view.setSyncStateTo(2, true);
    EXPECT_TRUE(view.isTurning());
    EXPECT_EQ(view.currentSyncState(), 2);

    // Animated 0 on a visible view: fades out, ends hidden at alpha 1 without the turn.
    view.setSyncStateTo(0, true);
    EXPECT_FALSE(view.isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isHidden(); }, 2000));
    EXPECT_EQ(view.alpha(), 1.0);
    EXPECT_FALSE(view.isTurning());

    // Without animation: at once.
    view.setSyncStateTo(3, false);
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.alpha(), 1.0);
    EXPECT_FALSE(view.isTurning()) << "only state 1 turns";
    view.setSyncStateTo(1, false);
    EXPECT_TRUE(view.isTurning());
    view.setSyncStateTo(0, false);
    EXPECT_TRUE(view.isHidden());
    EXPECT_FALSE(view.isTurning());
}

TEST(SyncIndicatorTest, TheMainWindowsIsGreyThePanelsWhite)
{
    EXPECT_EQ(HVSyncIndicatorView(QStringLiteral("main")).color(), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    EXPECT_EQ(HVSyncIndicatorView(QStringLiteral("panel")).color(), QColor(Qt::white));
}

TEST(SyncIndicatorTest, TheGlyphSpansItsFrameAndIsBuiltOncePerSize)
{
    const QPainterPath path = HVSyncIndicatorView::glyphPath(QRectF(0, 0, 100, 100));
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), 11.16, 0.05);
    EXPECT_NEAR(bounds.right(), 88.866, 0.05);
    EXPECT_NEAR(bounds.top(), 100 - 80.046, 0.05);
    EXPECT_NEAR(bounds.bottom(), 100 - 20.0, 0.05);
    // The top arc's head points down at the right (y grows downward on screen).
    EXPECT_TRUE(path.contains(QPointF(75.6, 100 - 40.0)));
    EXPECT_FALSE(path.contains(QPointF(50, 50)));

    HVSyncIndicatorView view;
    view.resize(20, 20);
    const QPainterPath* first = &view.cachedPath();
    const QPainterPath copy = *first;
    EXPECT_EQ(&view.cachedPath(), first);
    EXPECT_TRUE(view.cachedPath() == copy);
    EXPECT_EQ(view.pathBuilds(), 1);
    view.resize(24, 24);
    EXPECT_NE(view.cachedPath().boundingRect(), copy.boundingRect());
    EXPECT_EQ(view.pathBuilds(), 2);

    // Drawn in its colour.
    view.setSyncStateTo(2, false);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += qRed(image.pixel(x, y)) > 200;
    EXPECT_GT(white, 20);

    // Frames of the turn reuse the path.
    view.setSyncStateTo(1, false);
    for (int time : {0, 500, 1000, 1500}) {
        view.turnAnimation()->setCurrentTime(time);
        view.render(&image);
    }
    EXPECT_EQ(view.pathBuilds(), 2);
}

class ScriptedActivity final : public SyncStatusSource
{
public:
    int connectionState() const override { return 0; }
    std::optional<QDateTime> lastSync() const override { return std::nullopt; }
};

// The application's indicator state follows a source's activity, animated, on the main
// thread even when the source signals from another; the program's source never moves it.
TEST(SyncIndicatorTest, TheApplicationsStateFollowsTheSourcesActivity)
{
    SyncIndicatorState state;
    NoSyncEngine none;
    state.follow(none);
    EXPECT_EQ(state.syncIndicatorState(), 0);

    ScriptedActivity source;
    state.follow(source);
    QSignalSpy changes(&state, &SyncIndicatorState::syncStateChanged);
    QThread* mainThread = QThread::currentThread();
    QThread* handledOn = nullptr;
    QObject::connect(&state, &SyncIndicatorState::syncStateChanged, &state,
                     [&handledOn] { handledOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::unique_ptr<QThread> worker(QThread::create([&source] { emit source.activityDidBegin(); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(state.syncIndicatorState(), 0) << "not before the main thread turns";
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 1; }, 2000));
    EXPECT_EQ(state.syncIndicatorState(), 1);
    EXPECT_EQ(handledOn, mainThread);
    EXPECT_EQ(changes.at(0), (QList<QVariant>{1, true}));

    emit source.activityDidEnd(true, SyncError{QStringLiteral("net"), 3});
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(state.syncIndicatorState(), 0);
    EXPECT_EQ(changes.at(1), (QList<QVariant>{0, true}));

    // Following another source leaves the first.
    state.follow(none);
    emit source.activityDidBegin();
    EXPECT_EQ(state.syncIndicatorState(), 0);
}

} // namespace
