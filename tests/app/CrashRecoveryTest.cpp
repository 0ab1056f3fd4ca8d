// Timers left running by a crash, looked at by the launch: a table of running timings
// (ages, with and without a task) and the user's answer, through the real timer controller.
#include "AppTestSupport.h"

#include "app/delegate/TimerControllerAdapter.h"
#include "app/launch/CrashRecovery.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "timer/TimerAddNoteRequests.h"

namespace {

// Stands in for the add-note panel and keeps only the requests to open it; setTiming is ignored,
// so a timing merely being handed over adds nothing to the list compared at the end.
class RecordingAddNote : public TimerAddNoteRequests
{
public:
    void setTiming(HVCDTiming*) override {}
    void openAddTimingNotePanelWithType(HVAddNoteType type, HVCDTiming*, bool) override { types << int(type); }
    QList<int> types;
};

struct Running
{
    // Negative for a start in the future: -60 puts the start one minute after the check.
    double age; // seconds before the check
    bool withTask = true;
};

// What must be true of a timing after the run; Stopped also requires that it was not deleted and
// that it ends exactly at the launch moment.
enum class Fate { Running, Stopped, Deleted };

struct Case
{
    const char* name;
    QList<Running> timings;
    int answer = 0; // 0 the first button ("Add timing(s)"), 1 "Cancel"
    CrashRecovery::Outcome outcome;
    QString question; // the alert's message; empty: no alert
    // Parallel to `timings`, matched by index, so both lists need the same length.
    QList<Fate> fates;
    QList<int> addNoteTypes;
    bool didQuit = false;
    // Handed to CrashRecovery::run as it is; false stands for a user with another calendar and
    // must leave the timings alone.
    bool gregorian = true;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failing case is then shown by its name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The wording follows the number of running timings, not the number worth recovering: 3 h and 9
// days together ask with `several`, though the second is too old to be kept.
const QString single = QStringLiteral("It appears that Horavant has crashed while the timer was running.");
const QString several = QStringLiteral("It appears that Horavant has crashed while timers were running.");
constexpr double hour = 3600;
constexpr double day = 86400;

} // namespace

// Puts a real timer controller into the delegate in place of the one it had, so stopping a timing
// goes through production code while the alerts, clock and add-note panel stay under the test's
// control.
class CrashRecoveryTest : public AppFixture, public ::testing::WithParamInterface<Case>
{
protected:
    CrashRecoveryTest()
    {
        openStore();
        installFakes();
        panel.addNote = &addNote;
        real = std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(delegate.get(), delegate.get(), nullptr));
        delegate->setTimerController(real.get());
    }
    // The delegate holds a plain pointer to `real`, which is destroyed before the base fixture's
    // members; clearing it here keeps the delegate from being left with a dangling controller.
    ~CrashRecoveryTest() override { delegate->setTimerController(nullptr); }

    RecordingAddNote addNote;
    std::unique_ptr<TimerControllerAdapter> real;
};

TEST_P(CrashRecoveryTest, RunningTimingsAfterACrash)
{
    const Case& c = GetParam();
    // The moment all ages count back from; it is read before the loop, which moves the clock.
    const Date launch = clock().now();
    QList<HVCDTiming*> timings;
    for (const Running& r : c.timings) {
        const Date start = launch.addingTimeInterval(-r.age);
        // The clock goes to the start as well, so that the creation happens at the same moment as
        // the start date set below it. An age of 3600 gives launch minus one hour.
        clock().setNow(start);
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(makeTask(QStringLiteral("Write")), 0, context());
        timing->setStartDate(start);
        // The task is taken away afterwards, because the timing is created for a task.
        if (!r.withTask)
            timing->setTask(nullptr);
        timings << timing;
    }
    // Back to the launch before the check runs, or the ages would be measured from the last
    // timing's start.
    clock().setNow(launch);
    // The set-up is saved, its due work run and its alerts dropped, so that the checks below see
    // only what CrashRecovery::run does.
    save();
    scheduler().runDue();
    alerts.clear();
    // Compared as a difference, since the set-up may have left undo steps of its own.
    const quint64 undoSteps = delegate->undoManager()->numberOfUndoActions();
    if (c.didQuit)
        HVUserDefaults2::setDidQuitProperly(true);
    // Queued before the run, which returns its outcome with the question already answered. Cases
    // that expect no alert queue one too, and it stays unused.
    alerts.pushAnswer(c.answer);

    EXPECT_EQ(CrashRecovery::run(*delegate, c.gregorian), c.outcome);

    if (c.question.isEmpty()) {
        EXPECT_TRUE(alerts.requests().isEmpty());
    } else {
        // An ASSERT, because first() below needs a non-empty list.
        ASSERT_EQ(alerts.requests().size(), 1);
        EXPECT_EQ(alerts.requests().first().message, c.question);
        EXPECT_EQ(alerts.requests().first().title, "Horavant");
        EXPECT_EQ(appState.activations, 1) << "the application comes to the front first";
    }
    ASSERT_EQ(timings.size(), c.fates.size());
    for (qsizetype i = 0; i < timings.size(); ++i) {
        SCOPED_TRACE(i);
        switch (c.fates[i]) {
        case Fate::Running:
            EXPECT_TRUE(timings[i]->running());
            break;
        case Fate::Stopped:
            EXPECT_FALSE(timings[i]->isDeleted());
            EXPECT_FALSE(timings[i]->running());
            // The clock does not move during the run, so the end can be compared exactly; a
            // missing end falls back to a default Date instead of reading an empty optional.
            EXPECT_EQ(timings[i]->endDate().value_or(Date()).timeIntervalSinceReferenceDate(),
                      launch.timeIntervalSinceReferenceDate())
                << "ends at the moment of the answer";
            break;
        case Fate::Deleted:
            EXPECT_TRUE(timings[i]->isDeleted());
            break;
        }
    }
    EXPECT_FALSE(context()->hasChanges()) << "every change is saved at once";
    EXPECT_EQ(delegate->undoManager()->numberOfUndoActions(), undoSteps) << "nothing can be undone";
    // Registration must be on again after the run, or the user's later edits could not be undone.
    EXPECT_TRUE(delegate->undoManager()->isUndoRegistrationEnabled());
    // The clock moves on only after the end dates were checked, and the panel requests are
    // compared one second past the answer.
    clock().advance(1);
    EXPECT_EQ(addNote.types, c.addNoteTypes);
}

// The cases fix the limits: exactly 10 s still counts as stale, and being stale outweighs having
// no task. A recoverable timing without a task is left running when alone, but stopped along with
// another one. The two trailing flags, didQuit and gregorian, are given only where they differ
// from their defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrashRecoveryTest,
    ::testing::Values(
        Case{"one started 5 s ago: deleted silently", {{5}}, 0, CrashRecovery::Outcome::DeletedStale, {},
             {Fate::Deleted}, {}},
        Case{"one started exactly 10 s ago: deleted silently", {{10}}, 0, CrashRecovery::Outcome::DeletedStale, {},
             {Fate::Deleted}, {}},
        Case{"one started 8 days ago: deleted silently", {{8 * day}}, 0, CrashRecovery::Outcome::DeletedStale, {},
             {Fate::Deleted}, {}},
        Case{"one in the future: deleted silently", {{-60}}, 0, CrashRecovery::Outcome::DeletedStale, {},
             {Fate::Deleted}, {}},
        Case{"one recoverable, Add timing: stopped now, add-note panel asked",
             {{hour + 123}},
             0,
             CrashRecovery::Outcome::Recovered,
             single,
             {Fate::Stopped},
             {int(HVAddNoteType::AfterStop)}},
        Case{"one recoverable, Cancel: keeps running", {{hour}}, 1, CrashRecovery::Outcome::Cancelled, single,
             {Fate::Running}, {}},
        Case{"one recoverable without a task: left running, nothing asked", {{hour, false}}, 0,
             CrashRecovery::Outcome::LeftWithoutTask, {}, {Fate::Running}, {}},
        Case{"one stale without a task: deleted", {{9 * day, false}}, 0, CrashRecovery::Outcome::DeletedStale, {},
             {Fate::Deleted}, {}},
        Case{"3 h and 9 days, Add timings: the first stopped, the second deleted, no add-note panel",
             {{3 * hour}, {9 * day}},
             0,
             CrashRecovery::Outcome::Recovered,
             several,
             {Fate::Stopped, Fate::Deleted},
             {}},
        Case{"3 h and 9 days, Cancel: both keep running", {{3 * hour}, {9 * day}}, 1,
             CrashRecovery::Outcome::Cancelled, several, {Fate::Running, Fate::Running}, {}},
        Case{"two recoverable, one without a task, Add timings: both stopped",
             {{hour}, {2 * hour, false}},
             0,
             CrashRecovery::Outcome::Recovered,
             several,
             {Fate::Stopped, Fate::Stopped},
             {}},
        Case{"two younger than 10 s: both deleted silently", {{3}, {8}}, 0, CrashRecovery::Outcome::DeletedStale, {},
             {Fate::Deleted, Fate::Deleted}, {}},
        Case{"a proper quit before: no question however old", {{30 * day}, {hour}}, 0,
             CrashRecovery::Outcome::QuitProperly, {}, {Fate::Running, Fate::Running}, {}, true},
        Case{"another calendar: nothing touched", {{hour}}, 0, CrashRecovery::Outcome::CalendarLocked, {},
             {Fate::Running}, {}, false, false},
        Case{"nothing running", {}, 0, CrashRecovery::Outcome::NothingRunning, {}, {}, {}}));

TEST(CrashRecoveryAlert, TheQuestionForOneTimingNamesTheTaskAndItsAge)
{
    // 3723.9 s is 62 full minutes (3720 s) and 3.9 s, cut to 3 and not rounded; the minutes do not
    // roll over into hours. Quotes in the task's name appear unescaped.
    const AlertRequest alert = CrashRecovery::singleTimingAlert(QStringLiteral("Write \"the\" book"), 3723.9);
    EXPECT_EQ(alert.informativeText, "The timer for the task \"Write \"the\" book\" was started 62 minutes and 3 "
                                     "seconds ago.\n\nDo you want to stop the timer now and add the appropriate timing?");
    // The order matters: the answers 0 and 1 in the table above are positions in this list.
    EXPECT_EQ(alert.buttons, (QStringList{"Add timing", "Cancel"}));
    EXPECT_EQ(alert.title, "Horavant");
    const AlertRequest several = CrashRecovery::severalTimingsAlert();
    EXPECT_EQ(several.informativeText, "Do you want to stop the timers now and add the appropriate timings?");
    EXPECT_EQ(several.buttons, (QStringList{"Add timings", "Cancel"}));
}
