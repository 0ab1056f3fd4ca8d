// The Cloud Sync pane's state from a scripted sync source: every row of the state display,
// the last-sync refresh, merge progress and its 6-s spinner on the manual clock, the end of
// an activity, a change reported from another thread, and the pane without a sync service.
#include "model/ModelTestSupport.h"

#include "controls/views/ThemedProgressIndicator.h"
#include "preferences/HVPreferenceController.h"
#include "preferences/SyncPane.h"

#include "support/EventLoopWaits.h"

#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QThread>
#include <QTimeZone>

namespace {

// A source whose state and last sync the tests set by hand, feeding the real HVSyncController. The
// controller reads the source when it is built and again on the source's signals, and keeps the
// outcome in display(), which the tests inspect. Assigning the fields directly is silent and
// prepares a state before construction; the setters also signal, as a running service would. Merge
// progress and the begin and end of an activity are passed to the controller by direct calls, and
// the six-second timer runs on the fixture's clock. The last test puts whole panes on top to check
// the widgets.
class ScriptedSyncSource : public SyncStatusSource
{
public:
    int connectionState() const override { return state; }
    std::optional<QDateTime> lastSync() const override { return last; }
    void setState(int s)
    {
        // Stored before the signal, which carries no value: a listener has to ask
        // connectionState() for it and would otherwise read the old one.
        state = s;
        emit connectionStateChanged();
    }
    void setLast(std::optional<QDateTime> date)
    {
        last = date;
        emit lastSyncChanged();
    }
    int state = 0;
    std::optional<QDateTime> last;
};

class SyncPaneTest : public DefaultsFixture
{
protected:
    // Belongs to the fixture, so each test starts with a new source at state 0 without a last
    // sync, and it outlives the controllers created in the test bodies.
    ScriptedSyncSource source;
};

const QDateTime kLast(QDate(2017, 3, 4), QTime(9, 30), QTimeZone::utc());

TEST_F(SyncPaneTest, EveryConnectionStateHasItsRow)
{
    struct Case
    {
        int state;
        // Follows the service in the hundreds of the state: 1xx gives 1, 2xx gives 2 and 5xx gives
        // 3, but only for the states that have a row of their own. 201 and 504 fall back to 0.
        int popup;
        QString label;
        int theme;
        double value;
        // Checked against both indeterminate and animating, which have to agree in each row.
        bool spinner;
        bool forceSync;
        bool popupEnabled;
    };
    const QString lastLabel = HVSyncController::lastSyncLabel(kLast, QLocale());
    using C = HVSyncController;
    // The services do not share one set of endings: 101 is connected while 201 and 501 are not,
    // and 203 and 503 are connected while 103 is not. A rule on the last digits alone would break
    // these rows.
    const Case cases[] = {
        {2, 0, C::kDisconnecting, 3, 1.0, true, false, false},
        {100, 1, lastLabel, 2, 1.0, false, true, true},
        {200, 2, lastLabel, 2, 1.0, false, true, true},
        {500, 3, C::kConnected, 2, 1.0, false, true, true},
        {101, 1, C::kConnected, 3, 0.0, false, true, true},
        {203, 2, C::kConnected, 3, 0.0, false, true, true},
        {503, 3, C::kConnected, 3, 0.0, false, true, true},
        {102, 1, C::kConnecting, 3, 1.0, true, false, true},
        {202, 2, C::kConnecting, 3, 1.0, true, false, true},
        {502, 3, C::kConnecting, 3, 1.0, true, false, true},
        {104, 1, C::kNetworkUnavailable, 6, 1.0, false, true, true},
        {204, 2, C::kNetworkUnavailable, 6, 1.0, false, true, true},
        {0, 0, C::kNotConnected, 3, 0.0, false, false, true},
        {103, 0, C::kNotConnected, 3, 0.0, false, false, true},
        {201, 0, C::kNotConnected, 3, 0.0, false, false, true},
        {501, 0, C::kNotConnected, 3, 0.0, false, false, true},
        {504, 0, C::kNotConnected, 3, 0.0, false, false, true},
        {300, 0, C::kNotConnected, 3, 0.0, false, false, true},
        {-1, 0, C::kNotConnected, 3, 0.0, false, false, true},
    };
    // Present for all rows, so the ones expecting plain kConnected show that those states leave
    // the date out even when there is one.
    source.last = kLast;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each from a fresh pane: "unchanged" fields keep the start values.
        source.state = c.state;
        HVSyncController controller(source);
        const SyncPaneDisplay& d = controller.display();
        EXPECT_EQ(d.popupIndex, c.popup);
        EXPECT_EQ(d.label, c.label);
        EXPECT_EQ(d.theme, c.theme);
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.indeterminate, c.spinner);
        EXPECT_EQ(d.animating, c.spinner);
        EXPECT_EQ(d.forceSyncEnabled, c.forceSync);
        EXPECT_EQ(d.popupEnabled, c.popupEnabled);
    }
}

TEST_F(SyncPaneTest, TheIdleStateAlwaysSetsItsLabelAndTheLastSyncFollows)
{
    source.state = 102;
    HVSyncController controller(source);
    EXPECT_EQ(controller.display().label, HVSyncController::kConnecting);
    // Idle without a last sync: "Connected", never the stale "Connecting...".
    source.setState(100);
    EXPECT_EQ(controller.display().label, HVSyncController::kConnected);
    source.setLast(kLast);
    EXPECT_EQ(controller.display().label, HVSyncController::lastSyncLabel(kLast, QLocale()));
    // Leaves the idle state and returns without a new date being signalled; the label has to be
    // rebuilt from the date already known instead of staying at "Connecting...".
    source.setState(102);
    source.setState(100);
    EXPECT_EQ(controller.display().label, HVSyncController::lastSyncLabel(kLast, QLocale()))
        << "the same last sync again";
    const QDateTime later = kLast.addSecs(3600);
    source.setLast(later);
    EXPECT_EQ(controller.display().label, HVSyncController::lastSyncLabel(later, QLocale()));
    // The third service shows no date; a new date while it is connected changes nothing.
    source.setState(500);
    EXPECT_EQ(controller.display().label, HVSyncController::kConnected);
    source.setLast(later.addSecs(60));
    EXPECT_EQ(controller.display().label, HVSyncController::kConnected);
    EXPECT_TRUE(HVSyncController::lastSyncLabel(kLast, QLocale::c()).startsWith(QLatin1String("Connected - Last sync: ")));
}

TEST_F(SyncPaneTest, AMergeWithoutProgressBecomesASpinnerAfterSixSeconds)
{
    source.state = 200;
    HVSyncController controller(source);
    // The second argument says whether there is a phase. Without one, activity 300 leaves the
    // value at the 1.0 that state 200 set.
    controller.mergeMadeProgress(300, false, 0.4);
    EXPECT_EQ(controller.display().value, 1.0) << "no phase: nothing";
    controller.mergeMadeProgress(300, true, 0.4);
    EXPECT_EQ(controller.display().value, 0.4);
    EXPECT_TRUE(controller.timerPending());
    clock().advance(5.9);
    // Runs whatever is due at 5.9 s, so a spinner that came too early would be seen.
    scheduler().runDue();
    EXPECT_FALSE(controller.display().indeterminate);
    // 5.9 + 0.2 = 6.1 s since the last progress, just past the limit.
    clock().advance(0.2);
    EXPECT_TRUE(controller.display().indeterminate);
    EXPECT_TRUE(controller.display().animating);

    // Progress again stops it; 1.0 schedules nothing.
    controller.mergeMadeProgress(300, true, 1.0);
    EXPECT_FALSE(controller.display().indeterminate);
    EXPECT_FALSE(controller.timerPending());

    // Activity 100 shows "Connecting..." only with the second service chosen.
    controller.mergeMadeProgress(100, false, 0.2);
    EXPECT_EQ(controller.display().label, HVSyncController::kConnecting);
    // Switches to the first service, where activity 100 is ignored. State 101 does not touch the
    // value either, so the 0.2 below is left from the call before and the 0.3 never arrives.
    source.setState(101);
    controller.mergeMadeProgress(100, false, 0.3);
    EXPECT_EQ(controller.display().value, 0.2);
    // An unknown activity number is ignored even with a phase.
    controller.mergeMadeProgress(7, true, 0.5);
    EXPECT_EQ(controller.display().value, 0.2);

    // "Not connected" cancels a pending spinner too.
    controller.mergeMadeProgress(300, true, 0.5);
    source.setState(0);
    EXPECT_FALSE(controller.timerPending());
    // Well past six seconds: a timer left running would replace the "Not connected" display with a
    // spinner.
    clock().advance(10);
    EXPECT_FALSE(controller.display().indeterminate);
    EXPECT_EQ(controller.display().label, HVSyncController::kNotConnected);
}

TEST_F(SyncPaneTest, TheEndOfAnActivityMapsItsError)
{
    struct Case
    {
        bool failed;
        SyncError error;
        QString label;
        int theme;
        bool forceSync;
    };
    using C = HVSyncController;
    // Domain and code count together: code 3 means no network under "CKErrorDomain" but is a plain
    // failure under "Other". The rows 1560 and 1570 are the only ones that leave the force-sync
    // button off.
    const Case cases[] = {
        {false, {}, C::kConnected, 2, true},
        {true, {"CKErrorDomain", 3}, C::kNetworkUnavailable, 6, true},
        {true, {"CKErrorDomain", 4}, C::kNetworkUnavailable, 6, true},
        {true, {"NSURLErrorDomain", -1009}, C::kNetworkUnavailable, 6, true},
        {true, {"NSURLErrorDomain", -1004}, C::kNetworkUnavailable, 6, true},
        {true, {"NSCocoaErrorDomain", 1560}, C::kResynching, 6, false},
        {true, {"NSCocoaErrorDomain", 1570}, C::kResynching, 6, false},
        {true, {"CKErrorDomain", 5}, C::kUnableToSync, 3, true},
        {true, {"NSURLErrorDomain", -1001}, C::kUnableToSync, 3, true},
        {true, {"Other", 3}, C::kUnableToSync, 3, true},
    };
    source.state = 100;
    // One controller goes through all rows, so each also checks that nothing is left from the one
    // before. After the 1570 row, for example, force sync has to come back on.
    HVSyncController controller(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString() + " " + c.error.domain.toStdString());
        controller.syncActivityDidBegin();
        EXPECT_EQ(controller.display().value, 0.0);
        // Leaves the timer pending on purpose, so that the end of the activity has something to
        // cancel.
        controller.mergeMadeProgress(300, true, 0.5);
        controller.syncActivityDidEnd(c.failed, c.error);
        EXPECT_FALSE(controller.timerPending());
        // The bar is full after a failure as well; label and theme tell the difference.
        EXPECT_EQ(controller.display().value, 1.0);
        EXPECT_EQ(controller.display().label, c.label);
        EXPECT_EQ(controller.display().theme, c.theme);
        EXPECT_EQ(controller.display().forceSyncEnabled, c.forceSync);
    }
}

TEST_F(SyncPaneTest, AChangeOnAnotherThreadIsShownOnTheMainThread)
{
    HVSyncController controller(source);
    QThread* shownOn = nullptr;
    // Connected without a receiver object, so the lambda runs on the thread that emits
    // displayChanged and records where the display was changed.
    QObject::connect(&controller, &HVSyncController::displayChanged, [&] { shownOn = QThread::currentThread(); });
    // Assigned before the worker starts, so the worker only emits and never writes the field.
    source.state = 104;
    std::unique_ptr<QThread> worker(QThread::create([this] { emit source.connectionStateChanged(); }));
    worker->start();
    // Waiting does not run this thread's event loop, so a change handed over to it cannot have
    // been shown yet when the next line checks.
    worker->wait();
    EXPECT_EQ(shownOn, nullptr) << "not on the worker";
    EXPECT_TRUE(hvtest::processEventsUntil([&] { return shownOn != nullptr; }));
    EXPECT_EQ(shownOn, QThread::currentThread());
    EXPECT_EQ(controller.display().label, HVSyncController::kNetworkUnavailable);
}

TEST_F(SyncPaneTest, WithoutASyncServiceThePaneSaysNotConnected)
{
    // Stray values under the engine's keys are not a connection.
    defaults().setInteger(101, SyncNames::kConnectionState);
    NoSyncEngine none;
    SyncPane pane(none);
    EXPECT_EQ(pane.progressIndicator()->statusLabel(), HVSyncController::kNotConnected);
    EXPECT_EQ(pane.progressIndicator()->theme(), 3);
    EXPECT_EQ(pane.progressIndicator()->doubleValue(), 0.0);
    EXPECT_FALSE(pane.progressIndicator()->isIndeterminate());
    EXPECT_FALSE(pane.forceSyncButton()->isEnabled());
    EXPECT_TRUE(pane.popupButton()->isEnabled());
    EXPECT_EQ(pane.popupButton()->currentIndex(), 0);
    EXPECT_EQ(pane.popupButton()->currentText(), QStringLiteral("None"));
    auto* model = qobject_cast<QStandardItemModel*>(pane.popupButton()->model());
    ASSERT_NE(model, nullptr);
    // The popup itself stays enabled, but each item after "None" is disabled, so no service can be
    // chosen.
    for (int row = 1; row < model->rowCount(); ++row)
        EXPECT_FALSE(model->item(row)->isEnabled()) << row;

    // The scripted source drives the same widgets.
    ScriptedSyncSource scripted;
    SyncPane shown(scripted);
    // Sent after the pane was built, so this goes through the signal and not the first reading of
    // the source.
    scripted.setState(204);
    EXPECT_EQ(shown.popupButton()->currentIndex(), 2);
    EXPECT_EQ(shown.progressIndicator()->statusLabel(), HVSyncController::kNetworkUnavailable);
    EXPECT_EQ(shown.progressIndicator()->theme(), 6);
    EXPECT_TRUE(shown.forceSyncButton()->isEnabled());
    scripted.setState(102);
    EXPECT_TRUE(shown.progressIndicator()->isIndeterminate());
    EXPECT_TRUE(shown.progressIndicator()->isAnimating());
}

} // namespace
