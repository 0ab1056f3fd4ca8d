// The status item's seconds counter: its count from the shown duration up to the limit,
// hiding and posting "HVTimeUpdate" when it gets there, standing still without a running
// timer, its picture, and the strip presenter that hosts it for the status item.
#include "StatusItemTestSupport.h"
#include "platform/ScopedClock.h"
#include "platform/ScopedScheduler.h"
#include "platform/ScopedTextMeasurer.h"

#include "menubar/statusitem/drawing/HVStatusItemSecondsView.h"
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"

namespace {

class FakeCounterHost : public SecondsCounterHost
{
public:
    double currentlyDisplayedSeconds() const override { return shown; }
    quint64 numberOfRunningTimings() const override { return running; }
    TextAttributes monospaceText() const override
    {
        TextAttributes a;
        QFont font;
        font.setPointSize(13);
        a.charFormat.setFont(font);
        return a;
    }
    bool isHighlighted() const override { return highlighted; }
    bool isDarkMode() const override { return dark; }
    bool isSimpleStatusItem() const override { return simple; }
    bool showTaskName() const override { return names; }
    HVStatusIconDuration statusIconDuration() const override { return HVStatusIconDuration(code); }

    double shown = 0;
    quint64 running = 1;
    bool highlighted = false;
    bool dark = false;
    bool simple = false;
    bool names = false;
    qint32 code = 1;
};

class SecondsViewTest : public ::testing::Test
{
protected:
    SecondsViewTest()
        : m_clock(appTestDate(2017, 3, 15, 12)), m_scheduler(m_clock), m_scopedClock(m_clock),
          m_scopedScheduler(m_scheduler), m_scopedMeasurer(m_measurer)
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        m_defaults->setInteger(60, HVDefaultsKey::StatusIconShowSecondsDuration);
        NotificationCenter::defaultCenter().addObserver(&m_observer, TimerNames::kTimeUpdateNotification, nullptr,
                                                        [this](const Notification& n) { posts << n.object; });
    }
    ~SecondsViewTest() override
    {
        counter.reset();
        UserDefaults::setStandard(nullptr);
    }
    HVStatusItemSecondsView& make(double shown)
    {
        host.shown = shown;
        counter = std::make_unique<HVStatusItemSecondsView>(host, [this] { ++redraws; });
        counter->currentlyDisplayedSecondsChanged();
        return *counter;
    }
    void tick() { m_clock.advance(1.0); }

    FakeCounterHost host;
    std::unique_ptr<HVStatusItemSecondsView> counter;
    QList<const void*> posts;
    int redraws = 0;

private:
    QTemporaryDir m_dir;
    ManualClock m_clock;
    ManualScheduler m_scheduler;
    ScopedClock m_scopedClock;
    ScopedScheduler m_scopedScheduler;
    FixedWidthTextMeasurer m_measurer;
    ScopedTextMeasurer m_scopedMeasurer;
    std::unique_ptr<UserDefaults> m_defaults;
    QObject m_observer;
};

TEST_F(SecondsViewTest, FromTwelveSecondsItCountsToTheLimitThenHidesAndPosts)
{
    HVStatusItemSecondsView& c = make(12);
    EXPECT_EQ(c.maxSeconds(), 60);
    EXPECT_FALSE(c.isHidden());
    EXPECT_TRUE(c.isCounting());
    EXPECT_EQ(c.text(), QStringLiteral("0m 12s"));
    tick();
    EXPECT_EQ(c.text(), QStringLiteral("0m 13s"));
    for (int i = 2; i <= 47; ++i)
        tick();
    EXPECT_EQ(c.text(), QStringLiteral("0m 59s"));
    EXPECT_FALSE(c.isHidden());
    EXPECT_TRUE(posts.isEmpty());
    // The 48th tick would show 60 s: the counter hides and posts with itself.
    tick();
    EXPECT_TRUE(c.isHidden());
    EXPECT_FALSE(c.isCounting());
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0], static_cast<const void*>(&c));
    tick();
    EXPECT_EQ(posts.size(), 1);
}

TEST_F(SecondsViewTest, VisibilityByTheShownDurationAndTheRunningTimers)
{
    const struct { double shown; quint64 running; double limit; bool hidden; bool counting; } cases[] = {
        {59, 1, 60, false, true},
        {60, 1, 60, true, false},   // equal to the limit: hidden
        {0, 1, 60, false, true},
        {-1, 1, 60, true, false},   // nothing shown
        {30, 0, 60, false, false},  // no timer: visible and still
        {30, 1, 0, true, false},    // switched off
    };
    for (const auto& c : cases) {
        host.running = c.running;
        host.shown = c.shown;
        counter = std::make_unique<HVStatusItemSecondsView>(host, [] {});
        counter->setMaxSeconds(c.limit);
        counter->currentlyDisplayedSecondsChanged();
        EXPECT_EQ(counter->isHidden(), c.hidden) << c.shown << " " << c.limit;
        EXPECT_EQ(counter->isCounting(), c.counting) << c.shown << " " << c.limit;
    }
    // Starting twice keeps one timer: one tick counts one second.
    HVStatusItemSecondsView& c = make(0);
    c.startCounting();
    c.startCounting();
    tick();
    EXPECT_EQ(c.counted(), 1);
    // From 0 the 60th tick hides it.
    for (int i = 2; i <= 59; ++i)
        tick();
    EXPECT_FALSE(c.isHidden());
    tick();
    EXPECT_TRUE(c.isHidden());
}

TEST_F(SecondsViewTest, AResetStartsTheCountAgainFromTheNewDuration)
{
    HVStatusItemSecondsView& c = make(10);
    c.setMaxSeconds(120);
    tick();
    tick();
    EXPECT_EQ(c.text(), QStringLiteral("0m 12s"));
    host.shown = 75;
    c.currentlyDisplayedSecondsChanged();
    EXPECT_EQ(c.counted(), 0);
    EXPECT_EQ(c.text(), QStringLiteral("1m 15s"));
}

TEST_F(SecondsViewTest, ThePictureIsRightAlignedOverTheItemsGradient)
{
    HVStatusItemSecondsView& c = make(12);
    const QSizeF size(41, 12);
    // The coloured design: the fill gradient first (downward with a name and an all-task
    // total), then the text ending at the right edge less 2.
    host.names = true;
    host.code = 8;
    StatusItemPicture p = c.picture(size);
    ASSERT_EQ(p.ops.size(), 2);
    EXPECT_EQ(p.ops[0].kind, DrawingPrimitive::Kind::Gradient);
    EXPECT_EQ(p.ops[0].rect.constant(), QRectF(2, 0, 39, 12));
    EXPECT_EQ(p.ops[0].angle, -90);
    const DrawingPrimitive& text = p.ops[1];
    EXPECT_EQ(text.text, QStringLiteral("0m 12s"));
    EXPECT_EQ(c.string(), QStringLiteral("0m 12s"));
    // Six characters of 6.5 points, kerned -0.3 between them.
    EXPECT_NEAR(text.point().x(), 39 - (6 * 6.5 - 5 * 0.3), 1e-9);
    ASSERT_NE(text.attributes, nullptr);
    EXPECT_EQ(text.attributes->paragraphStyle->alignment, Qt::AlignRight);
    EXPECT_NEAR(text.attributes->font().letterSpacing(), -0.3, 0.01);
    // Dark bar, highlighted: the highlight, no gradient, the full width.
    host.dark = true;
    host.highlighted = true;
    p = c.picture(size);
    ASSERT_EQ(p.ops.size(), 2);
    EXPECT_EQ(p.ops[0].kind, DrawingPrimitive::Kind::Fill);
    EXPECT_EQ(p.ops[0].colour, StatusItemAppearance::highlightColour());
    EXPECT_NEAR(p.ops[1].point().x(), 41 - (6 * 6.5 - 5 * 0.3), 1e-9);
}

// The strip shows the counter for the status item.
class StripSecondsTest : public StatusItemFixture
{
};

TEST_F(StripSecondsTest, TheStripHostsTheCounterWhileTheItemShowsATime)
{
    defaults().setInteger(60, HVDefaultsKey::StatusIconShowSecondsDuration);
    setCode(1);
    StatusItemStripPresenter* strip = nullptr;
    makeStatusItemWith([&strip](StatusItemModel& m) {
        auto p = std::make_unique<StatusItemStripPresenter>(m);
        strip = p.get();
        return p;
    });
    ASSERT_NE(strip->secondsCounter(), nullptr);
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    startTimer(task);
    EXPECT_FALSE(strip->secondsCounter()->isHidden());
    EXPECT_TRUE(strip->secondsCounter()->isCounting());
    // The preference switched off: the counter goes.
    defaults().setInteger(0, HVDefaultsKey::StatusIconShowSecondsDuration);
    EXPECT_EQ(strip->secondsCounter(), nullptr);
}

} // namespace
