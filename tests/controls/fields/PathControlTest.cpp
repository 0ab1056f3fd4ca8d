/*
 * Checks the control that shows a record's task path as a row of components, the rules for
 * dropping another task on it, and the layout that shortens names to fit. Most tests build on a
 * small task tree with an undo manager, and give the control either a timing or the set of a day's
 * timings. Drops are tested both as direct calls, where saves and undo steps are counted, and as
 * Qt drag events sent to the widget. The layout tests need no records: a measurer with a fixed
 * character width makes the expected results easy to work out by hand.
 */
#include "ControlsTestSupport.h"
#include "model/TimingTestSupport.h"
#include "platform/ScopedTextMeasurer.h"

#include "controls/drag/HVDataSelectionDrag.h"
#include "controls/fields/HVPathControl.h"
#include "controls/fields/HVPathControlDrop.h"

#include "model/store/HVUndoManager.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <QContextMenuEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <memory>

namespace {

// Project > Part > Leaf, a top-level leaf Other; a timing of Leaf on 5 March.
class PathControlTest : public TimingFixture
{
protected:
    PathControlTest() : undo(&scheduler()), scopedDelegate(&app)
    {
        context()->setUndoManager(&undo);
        app.mainContext = context();
        project = task(QStringLiteral("Project"));
        part = child(QStringLiteral("Part"), project);
        leaf = child(QStringLiteral("Leaf"), part);
        other = task(QStringLiteral("Other"));
        timing = finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
        context()->save(nullptr);
        // Clears whatever building the tree has recorded, so that a test counts only its own undo
        // steps and saves.
        undo.removeAllActions();
        app.saves = 0;
    }
    // `undo` is a member of this class and is destroyed before the base class is torn down, so the
    // context must let go of it here or be left with a dangling pointer.
    ~PathControlTest() override { context()->setUndoManager(nullptr); }

    static std::unique_ptr<QMimeData> drag(const HVCDTask* t)
    {
        // The leaf flag is read when the drag is made. The mime data does not follow later changes
        // to the tree, so a drop has to look at the task again.
        return std::unique_ptr<QMimeData>(HVDataSelectionDrag::mimeDataForTask(t->uuid(), !t->hasChildren()));
    }

    HVUndoManager undo;
    ScopedApplicationDelegate scopedDelegate;
    HVCDTask* project;
    HVCDTask* part;
    HVCDTask* leaf;
    HVCDTask* other;
    HVCDTiming* timing;
};

TEST_F(PathControlTest, ShowsOneComponentPerTierWithSeparatorsBetween)
{
    HVPathControl control;
    control.resize(400, 22);
    control.setTimingSetOrTiming(timing);
    EXPECT_EQ(control.componentNames(), (QStringList{"Project", "Part", "Leaf"}));
    const QList<HVPathComponentCell> cells = control.componentCells();
    ASSERT_EQ(cells.size(), 3);
    // A null rectangle means that the cell has no separator; only the last cell may answer so.
    EXPECT_FALSE(cells[0].separatorRect(false).isNull());
    EXPECT_FALSE(cells[1].separatorRect(false).isNull());
    EXPECT_TRUE(cells[2].separatorRect(false).isNull()) << "a path of three tiers shows two separators";
    EXPECT_DOUBLE_EQ(cells[0].separatorRect(false).x(), cells[0].frame.right() - 12);

    HVCDTiming* top = finished(other, utcDate(2017, 3, 5, 11), utcDate(2017, 3, 5, 12));
    // The control takes a day's set as well as a timing and finds the task path from either.
    control.setTimingSetOrTiming(top->firstTimingSet());
    EXPECT_EQ(control.componentNames(), QStringList{"Other"});
    EXPECT_TRUE(control.componentCells().at(0).isLastItem) << "a top-tier task shows no separator";
}

TEST_F(PathControlTest, ARenamedTaskShowsAfterReloadAndADeletedRecordLeavesItEmpty)
{
    HVPathControl control;
    control.setTimingSetOrTiming(timing);
    part->setTaskName(QStringLiteral("Renamed"));
    context()->processPendingChanges();
    // The control is told to reload; the test does not rely on it noticing the rename by itself.
    control.reload();
    EXPECT_EQ(control.componentNames(), (QStringList{"Project", "Renamed", "Leaf"}));
    context()->deleteObject(timing);
    context()->processPendingChanges();
    control.reload();
    // The control outlives the record, so after the deletion it must give up its pointer, not just
    // its names.
    EXPECT_EQ(control.timingSetOrTiming(), nullptr);
    EXPECT_TRUE(control.componentNames().isEmpty());
}

TEST_F(PathControlTest, ATimingWithoutSetsShowsNoComponent)
{
    HVPathControl control;
    auto* bare = context()->insertNew<HVCDTiming>(QStringLiteral("HVCDTiming"));
    // The timing has a task, yet nothing is shown: a task alone is not enough without a timing
    // set.
    bare->setTask(leaf);
    ASSERT_TRUE(bare->timingSets().isEmpty());
    control.setTimingSetOrTiming(bare);
    EXPECT_TRUE(control.componentNames().isEmpty());
}

TEST_F(PathControlTest, OnlyAnotherKnownLeafTaskCanBeDropped)
{
    auto plainText = std::make_unique<QMimeData>();
    // This is the uuid of a task that could be dropped, but as ordinary text. A matching string
    // alone must not pass for a task drag.
    plainText->setText(other->uuid());
    auto unknown = std::unique_ptr<QMimeData>(HVDataSelectionDrag::mimeDataForTask(QStringLiteral("no-such-uuid"), true));
    // The flag claims a leaf although Part has a child, so the answer must come from the task
    // itself and not from the drag.
    auto parentAsLeaf = std::unique_ptr<QMimeData>(HVDataSelectionDrag::mimeDataForTask(part->uuid(), true));
    // These stay in named pointers because the table below holds only raw pointers to the mime
    // data.
    const auto otherDrag = drag(other);
    const auto leafDrag = drag(leaf);
    const auto partDrag = drag(part);
    const struct
    {
        const char* name;
        const QMimeData* mime;
        // The common type of a timing and a day's set, so one table covers both kinds of target.
        HVTimingSetOrTiming* record;
        bool available;
    } cases[] = {
        {"another leaf task", otherDrag.get(), timing, true},
        {"another leaf task on the day's set", otherDrag.get(), timing->firstTimingSet(), true},
        {"the task the row already belongs to", leafDrag.get(), timing, false},
        {"a parent task (no plain string)", partDrag.get(), timing, false},
        {"a parent task's uuid as plain string", parentAsLeaf.get(), timing, false},
        {"an unknown uuid", unknown.get(), timing, false},
        {"text that is no task drag", plainText.get(), timing, false},
        {"no record", otherDrag.get(), nullptr, false},
        {"no data", nullptr, timing, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVPathControlDrop::dropAvailable(c.mime, c.record), c.available) << c.name;
}

TEST_F(PathControlTest, DroppingOnATimingMovesItInOneUndoStepWithItsSave)
{
    // The temporary mime data lives until the end of the full expression, so the raw pointer stays
    // valid throughout the call.
    ASSERT_TRUE(HVPathControlDrop::performDrop(drag(other).get(), timing));
    EXPECT_EQ(timing->task(), other);
    // The test calls no save after the drop, so the one counted here is made by performDrop
    // itself.
    EXPECT_EQ(app.saves, 1);
    ASSERT_EQ(undo.numberOfUndoActions(), 1u);
    EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(kAssignTaskActionName));
    undo.undo();
    EXPECT_EQ(timing->task(), leaf);
}

TEST_F(PathControlTest, DroppingOnADaysSetMovesAllItsTimingsAndOneUndoBringsThemBack)
{
    // Leaf now has two timings on 5 March, 9 to 10 and 14 to 15, and one on 6 March. The drop on
    // the first day's set must move the first two and leave the third.
    HVCDTiming* second = finished(leaf, utcDate(2017, 3, 5, 14), utcDate(2017, 3, 5, 15));
    HVCDTiming* nextDay = finished(leaf, utcDate(2017, 3, 6, 9), utcDate(2017, 3, 6, 10));
    context()->save(nullptr);
    undo.removeAllActions();
    ASSERT_TRUE(HVPathControlDrop::performDrop(drag(other).get(), timing->firstTimingSet()));
    EXPECT_EQ(timing->task(), other);
    EXPECT_EQ(second->task(), other);
    EXPECT_EQ(nextDay->task(), leaf) << "only that day's timings";
    // Two timings have moved, but they must share one undo step, or a single undo would bring back
    // only one of them.
    ASSERT_EQ(undo.numberOfUndoActions(), 1u);
    undo.undo();
    EXPECT_EQ(timing->task(), leaf);
    EXPECT_EQ(second->task(), leaf);
}

TEST_F(PathControlTest, ADropThatIsNoLongerAvailableChangesNothing)
{
    // Made while `other` is still a leaf, so the data itself says that the task may be dropped.
    auto mime = drag(other);
    child(QStringLiteral("Sub"), other); // other stopped being a leaf while dragging
    context()->save(nullptr);
    // Adding the child and saving leave their own traces; they are cleared so that the zeros below
    // speak of the drop alone.
    undo.removeAllActions();
    app.saves = 0;
    EXPECT_FALSE(HVPathControlDrop::performDrop(mime.get(), timing));
    EXPECT_EQ(timing->task(), leaf);
    EXPECT_EQ(undo.numberOfUndoActions(), 0u);
    EXPECT_EQ(app.saves, 0);
}

// Places the control in a plain parent, which owns it, and sends it drag events by hand, so no
// real drag has to run.
class PathControlWidgetTest : public PathControlTest
{
protected:
    PathControlWidgetTest()
    {
        control = new HVPathControl(&row);
        control->setGeometry(0, 0, 300, 22);
        control->setTimingSetOrTiming(timing);
    }
    // Sends a drag event of `type` carrying `mime` to the control; answers whether accepted.
    bool send(QEvent::Type type, const QMimeData* mime)
    {
        const QPoint pos(150, 10);
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control, &event);
            return event.isAccepted();
        }
        // QApplication passes moves, drops and leaves on to the widget that accepted the last
        // enter, so a test has to send DragEnter first.
        if (type == QEvent::DragMove) {
            QDragMoveEvent event(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control, &event);
            return event.isAccepted();
        }
        if (type == QEvent::Drop) {
            QDropEvent event(QPointF(pos), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control, &event);
            return event.isAccepted();
        }
        // Every other type is sent as a leave, which carries no data, so `mime` may be null here.
        QDragLeaveEvent event;
        QApplication::sendEvent(control, &event);
        return event.isAccepted();
    }
    QColor pixel(int x, int y)
    {
        QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; filling it first makes two renderings comparable.
        image.fill(Qt::white);
        control->render(&image);
        return image.pixelColor(x, y);
    }

    QWidget row;
    HVPathControl* control;
};

TEST_F(PathControlWidgetTest, AnAcceptableTaskHighlightsTheControlAndAsksForTheDragLabel)
{
    QSignalSpy labels(control, &HVPathControl::dragPointerLabelChanged);
    auto mime = drag(other);
    // A point near the bottom right corner of the 300 by 22 control, read before, during and after
    // the drag so that the highlight shows up as a change of colour.
    const QColor before = pixel(290, 20);
    EXPECT_TRUE(send(QEvent::DragEnter, mime.get()));
    EXPECT_TRUE(control->isDraggingDestination());
    EXPECT_TRUE(send(QEvent::DragMove, mime.get()));
    EXPECT_NE(pixel(290, 20), before) << "the drop highlight is drawn";
    send(QEvent::DragLeave, nullptr);
    EXPECT_FALSE(control->isDraggingDestination());
    // One label on entering and an empty one on leaving; the move in between must not announce the
    // label again.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels.at(0).at(0).toString(), QStringLiteral("Assign to Task"));
    EXPECT_TRUE(labels.at(1).at(0).toString().isEmpty());
    EXPECT_EQ(pixel(290, 20), before);
}

TEST_F(PathControlWidgetTest, AParentTaskShowsNoHighlightAndCannotBeDropped)
{
    auto mime = drag(part);
    EXPECT_TRUE(send(QEvent::DragEnter, mime.get())) << "entered, so that moves are seen";
    EXPECT_FALSE(control->isDraggingDestination());
    EXPECT_FALSE(send(QEvent::DragMove, mime.get()));
}

TEST_F(PathControlWidgetTest, ADropAssignsTheTaskAndClearsTheHighlight)
{
    auto mime = drag(other);
    send(QEvent::DragEnter, mime.get());
    EXPECT_TRUE(send(QEvent::Drop, mime.get()));
    // A drag ends in either a drop or a leave, never both, so the drop has to clear the highlight
    // itself.
    EXPECT_FALSE(control->isDraggingDestination());
    EXPECT_EQ(timing->task(), other);
    // The new path shows without a call to reload() here.
    EXPECT_EQ(control->componentNames(), QStringList{"Other"});
}

TEST_F(PathControlWidgetTest, ClicksAndTheContextMenuBelongToTheRow)
{
    // Counts what reaches the parent: Qt passes a mouse press or a context menu event up only when
    // the child ignores it.
    class Row : public QWidget
    {
    public:
        int presses = 0;
        int menus = 0;

    protected:
        void mousePressEvent(QMouseEvent*) override { ++presses; }
        void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
    } rowWithMenu;
    control->setParent(&rowWithMenu);
    rowWithMenu.resize(300, 22);
    rowWithMenu.show();
    QTest::mouseClick(control, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
    // The simulated click brings only mouse events, so the context menu event is sent separately.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 10), control->mapToGlobal(QPoint(100, 10)));
    QApplication::sendEvent(control, &menu);
    EXPECT_EQ(rowWithMenu.presses, 1);
    EXPECT_EQ(rowWithMenu.menus, 1);
    control->setParent(nullptr);
    // The control was taken from the fixture's row and has just been detached from the local one,
    // so no parent is left to delete it.
    delete control;
}

TEST(HVPathComponentCell, TheTasksOwnNameStaysWholeWhileItsAncestorsGiveWay)
{
    FixedWidthTextMeasurer measurer(1.0); // one unit per point of size
    // Declared after the measurer it uses, so it is destroyed first and never refers to a dead
    // one.
    ScopedTextMeasurer scoped(measurer);
    QFont font;
    font.setPointSize(1);
    // Each character is 1 wide; an ancestor takes its text + 22, the task's own name + 8.
    const QStringList names{QStringLiteral("Website"), QStringLiteral("Frontend"), QStringLiteral("Review mockups")};
    struct Case
    {
        double width;
        const char* shown;
    };
    // The full path takes 7 + 22, 8 + 22 and 14 + 8, which is 81. At 77 the top ancestor shrinks
    // to 4 + 22 = 26, leaving 77 - 26 - 22 = 29 for the next, or 7 characters of text. With both
    // ancestors cut to 4 characters the path takes 74. At 73 the top one becomes "…" at 23,
    // leaving 28 for the next, or 6 characters. "…" and the name take 23 + 22 = 45, the name alone
    // 22. At 12 only 4 characters fit.
    const Case cases[] = {
        {200, "Website > Frontend > Review mockups"},
        {81, "Website > Frontend > Review mockups"},
        // The top ancestor gives way first, to three characters and "…".
        {77, "Web\u2026 > Fronte\u2026 > Review mockups"},
        {74, "Web\u2026 > Fro\u2026 > Review mockups"},
        // Then the ancestors from the top are left out for one "…".
        {73, "\u2026 > Front\u2026 > Review mockups"},
        {60, "\u2026 > Review mockups"},
        {45, "\u2026 > Review mockups"},
        // The name alone, whole while it fits, else elided.
        {44, "Review mockups"},
        {22, "Review mockups"},
        {12, "Rev\u2026"},
    };
    for (const Case& c : cases) {
        const QList<HVPathComponentCell> cells = HVPathComponentCell::layout(names, font, c.width, 20);
        QStringList shown;
        double x = 0;
        for (const HVPathComponentCell& cell : cells) {
            shown << cell.title;
            EXPECT_FALSE(cell.title.isEmpty()) << c.width << ": no component is left empty";
            // The cells must join without gaps or overlaps: each starts where the one before it
            // ended.
            EXPECT_DOUBLE_EQ(cell.frame.x(), x) << c.width;
            // The small allowance absorbs floating-point rounding in the widths.
            EXPECT_LE(measurer.widthOfString(cell.title, font), cell.textRect(false).width() + 1e-9)
                << c.width << " " << cell.title.toStdString();
            x = cell.frame.right();
        }
        EXPECT_EQ(shown.join(QStringLiteral(" > ")), QString::fromUtf8(c.shown)) << c.width;
        EXPECT_LE(x, std::max(c.width, 12.0)) << c.width;
        // Stops the test here if there are no cells, since last() must not be called on an empty
        // list.
        ASSERT_FALSE(cells.isEmpty());
        EXPECT_TRUE(cells.last().isLastItem);
    }
}

TEST(HVPathComponentCell, ElidesAtCharacterBoundaries)
{
    FixedWidthTextMeasurer measurer(1.0);
    ScopedTextMeasurer scoped(measurer);
    QFont font;
    font.setPointSize(1);
    EXPECT_EQ(HVPathComponentCell::elided(QStringLiteral("Review"), font, 6), QStringLiteral("Review"));
    EXPECT_EQ(HVPathComponentCell::elided(QStringLiteral("Review"), font, 4), QStringLiteral("Rev\u2026"));
    // "e" and a combining acute accent are one character: never cut apart.
    EXPECT_EQ(HVPathComponentCell::elided(QStringLiteral("Cafe\u0301 noir"), font, 5), QStringLiteral("Caf\u2026"));
    // The measurer counts the accent as a character of its own, so this result is 6 wide. At 5,
    // "Cafe" and "…" would fit but part the e from its accent, so the cut falls back to "Caf".
    EXPECT_EQ(HVPathComponentCell::elided(QStringLiteral("Cafe\u0301 noir"), font, 6),
              QStringLiteral("Cafe\u0301\u2026"));
    // Even with no width at all the result is "…" and not an empty string.
    EXPECT_EQ(HVPathComponentCell::elided(QStringLiteral("Review"), font, 0, 0), QStringLiteral("\u2026"));
}

TEST_F(PathControlTest, TheToolTipHoldsTheWholePath)
{
    HVPathControl control;
    // The fixed parts of three cells take 22 + 22 + 8 = 52 of these 60, too much for the names to
    // show in full, yet the tool tip must hold them.
    control.resize(60, 22);
    control.setTimingSetOrTiming(timing);
    EXPECT_EQ(control.toolTip(), QStringLiteral("Project > Part > Leaf"));
}

} // namespace
