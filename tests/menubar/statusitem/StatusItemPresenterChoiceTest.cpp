// The status item follows the desktop's system tray while the program runs: when the tray
// host goes away the strip takes the item's place, when a tray comes back the icon returns,
// each time with the item's length, picture and place, and the log says why it moved; and a
// tray icon looks for its place for a while after it shows, until the tray has docked it.
#include "StatusItemTestSupport.h"

#include "menubar/statusitem/StatusItemFactory.h"
#include "menubar/statusitem/presenters/StatusItemTrayPresenter.h"

#include <QSignalSpy>

namespace {

using ChosenKind = StatusItemPresenterKind;

// The information lines logged while it lives.
class LoggedLines
{
public:
    LoggedLines() { s_previous = qInstallMessageHandler(&LoggedLines::handle); }
    ~LoggedLines() { qInstallMessageHandler(s_previous); }
    static QStringList& lines()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtInfoMsg)
            lines() << message;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// A presenter of one kind that writes its life into `log`.
class KindPresenter : public FakePresenter
{
public:
    KindPresenter(ChosenKind kind, QStringList& log) : kind(kind), log(log) { log << name() + QStringLiteral(" made"); }
    ~KindPresenter() override { log << name() + QStringLiteral(" gone"); }
    void show() override
    {
        FakePresenter::show();
        log << name() + QStringLiteral(" shown");
    }
    void close() override
    {
        FakePresenter::close();
        log << name() + QStringLiteral(" closed");
    }
    std::optional<QRect> itemGeometry() const override
    {
        return kind == ChosenKind::Tray ? QRect(1000, 0, 22, 22) : QRect(880, 4, 140, 22);
    }
    QString name() const { return kind == ChosenKind::Tray ? QStringLiteral("tray") : QStringLiteral("strip"); }

    ChosenKind kind;
    QStringList& log;
};

class PresenterChoiceTest : public StatusItemFixture
{
protected:
    void SetUp() override
    {
        makeTask(QStringLiteral("Quarterly report"));
        save();
        makeStatusItemWith([this](StatusItemModel&) { return make(ChosenKind::Tray); });
        statusItem->followPresenterChoice(
            ChosenKind::Tray, [this] { return wanted; }, [this](ChosenKind kind, StatusItemModel&) { return make(kind); });
        log.clear();
    }
    // The presenters write into `log`: they go first.
    void TearDown() override
    {
        delegate->setMenubarController(nullptr);
        statusItem.reset();
    }
    std::unique_ptr<StatusItemPresenter> make(ChosenKind kind)
    {
        auto made = std::make_unique<KindPresenter>(kind, log);
        shown = made.get();
        return made;
    }

    ChosenKind wanted = ChosenKind::Tray;
    QStringList log;
    KindPresenter* shown = nullptr;
};

} // namespace

TEST_F(PresenterChoiceTest, TheStripStandsInWhileTheTrayIsGoneAndTheIconReturnsWithIt)
{
    LoggedLines logged;
    LoggedLines::lines().clear();
    QSignalSpy moved(&model(), &StatusItemModel::itemMoved);
    wanted = ChosenKind::Strip;
    advance(HVMenubarController::kPresenterCheckInterval / 2);
    EXPECT_TRUE(log.isEmpty()) << "looked at once a second";
    advance(HVMenubarController::kPresenterCheckInterval / 2);
    EXPECT_EQ(log, (QStringList{"strip made", "strip shown", "tray closed", "tray gone"}));
    EXPECT_EQ(model().presenter(), shown);
    EXPECT_EQ(statusItem->shownPresenterKind(), ChosenKind::Strip);
    // The strip gets the item's length and picture, and the panels follow it there.
    ASSERT_FALSE(shown->lengths.empty());
    EXPECT_DOUBLE_EQ(shown->length(), model().itemWidth());
    EXPECT_GE(shown->redraws, 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(model().itemGeometry(), QRect(880, 4, 140, 22));

    log.clear();
    wanted = ChosenKind::Tray;
    advance(HVMenubarController::kPresenterCheckInterval);
    EXPECT_EQ(log, (QStringList{"tray made", "tray shown", "strip closed", "strip gone"}));
    EXPECT_EQ(model().itemGeometry(), QRect(1000, 0, 22, 22));
    EXPECT_EQ(LoggedLines::lines(), (QStringList{"The system tray went away: the status item shows as a strip window",
                                                 "A system tray is there again: the status item shows in it"}));

    // Nothing changes while the choice stays; nothing at all once the item is closed.
    log.clear();
    advance(5 * HVMenubarController::kPresenterCheckInterval);
    EXPECT_TRUE(log.isEmpty());
    statusItem->close();
    log.clear();
    wanted = ChosenKind::Strip;
    advance(5 * HVMenubarController::kPresenterCheckInterval);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PresenterChoiceTest, TheStripSettingOfThePreferencesIsFollowedWhileTheProgramRuns)
{
    // The choice as the program makes it, with a tray on the desktop: the setting decides,
    // and the log says so (the tray is there all along).
    LoggedLines logged;
    LoggedLines::lines().clear();
    bool trayThere = true;
    statusItem->followPresenterChoice(
        ChosenKind::Tray, [&] { return StatusItemFactory::presenterChoice(trayThere, defaults()); },
        [this](ChosenKind kind, StatusItemModel&) { return make(kind); });
    defaults().setBool(true, PreferencesNames::kStatusItemStrip);
    advance(HVMenubarController::kPresenterCheckInterval);
    EXPECT_EQ(statusItem->shownPresenterKind(), ChosenKind::Strip);
    defaults().setBool(false, PreferencesNames::kStatusItemStrip);
    advance(HVMenubarController::kPresenterCheckInterval);
    EXPECT_EQ(statusItem->shownPresenterKind(), ChosenKind::Tray);
    EXPECT_EQ(LoggedLines::lines(), (QStringList{"The status item shows as a strip window, as the preferences say",
                                                 "The status item shows in the system tray, as the preferences say"}));
    // Without a tray the strip shows whatever the setting says.
    EXPECT_EQ(StatusItemFactory::choosePresenter(false, defaults()), ChosenKind::Strip);

    // The tray goes while the setting asks for the strip: nothing moves; the setting is
    // turned off while there is no tray: nothing moves either, and when the tray comes back
    // it is the tray's return that the log tells.
    defaults().setBool(true, PreferencesNames::kStatusItemStrip);
    advance(HVMenubarController::kPresenterCheckInterval);
    trayThere = false;
    advance(HVMenubarController::kPresenterCheckInterval);
    defaults().setBool(false, PreferencesNames::kStatusItemStrip);
    advance(HVMenubarController::kPresenterCheckInterval);
    EXPECT_EQ(statusItem->shownPresenterKind(), ChosenKind::Strip);
    LoggedLines::lines().clear();
    trayThere = true;
    advance(HVMenubarController::kPresenterCheckInterval);
    EXPECT_EQ(statusItem->shownPresenterKind(), ChosenKind::Tray);
    EXPECT_EQ(LoggedLines::lines(), QStringList{"A system tray is there again: the status item shows in it"});
}

TEST_F(PresenterChoiceTest, ANameShortenedForTheOldPlaceGetsItsRoomBack)
{
    // The strip has little room: the name is shortened there; the tray has all it needs.
    wanted = ChosenKind::Strip;
    statusItem->followPresenterChoice(
        ChosenKind::Tray, [this] { return wanted; },
        [this](ChosenKind kind, StatusItemModel&) {
            auto made = make(kind);
            static_cast<KindPresenter*>(made.get())->room = kind == ChosenKind::Strip ? 60 : 1e9;
            return made;
        });
    advance(HVMenubarController::kPresenterCheckInterval);
    EXPECT_TRUE(model().isAbbreviated());
    EXPECT_NE(model().taskName(), QStringLiteral("Quarterly report"));
    wanted = ChosenKind::Tray;
    advance(HVMenubarController::kPresenterCheckInterval);
    EXPECT_FALSE(model().isAbbreviated());
    EXPECT_EQ(model().taskName(), QStringLiteral("Quarterly report"));
}

TEST_F(PresenterChoiceTest, ATrayIconLooksForItsPlaceUntilTheTrayDocksIt)
{
    // Offscreen there is no tray to dock the icon: it looks for its place for a while, then
    // gives up; meanwhile a panel may wait for the place.
    StatusItemTrayPresenter tray(model());
    EXPECT_FALSE(tray.itemPlaceIsComing()) << "not shown yet";
    tray.show();
    EXPECT_TRUE(tray.itemPlaceIsComing());
    advance(StatusItemTrayPresenter::kPlaceWait - 0.2);
    EXPECT_TRUE(tray.itemPlaceIsComing());
    advance(0.3);
    EXPECT_FALSE(tray.itemPlaceIsComing());
    EXPECT_FALSE(scheduler().isScheduled(&tray, QStringLiteral("lookForPlace")));
    tray.close();
}
