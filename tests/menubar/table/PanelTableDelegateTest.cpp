// The panel table's delegate: rows and heights, the cells it fills from the tasks, the
// disclosure with its undo-free visibility changes, the popovers that follow a selection,
// the timing submenus and the refreshes.

#include "PanelTableTestSupport.h"

#include "model/records/HVUserDefaults2.h"
#include "util/colours/HVColorManager.h"

#include <QAccessible>
#include <QMenu>

#include <limits>

namespace {

// Adds access to the context's undo registrar, which the disclosure tests use to check that
// registration is switched on again after a visibility change.
class PanelTableDelegateTest : public PanelTableFixture
{
protected:
    UndoRegistrar* undo() { return context()->undoManager(); }
};

TEST_F(PanelTableDelegateTest, OneRowPerTaskAndAFooterThatCannotBeSelected)
{
    makeTable();
    EXPECT_EQ(table->numberOfRows(), 0) << "no tasks, no footer";

    makeTask(QStringLiteral("Only"));
    save();
    settle();
    ASSERT_EQ(table->numberOfRows(), 2);
    EXPECT_EQ(tableDelegate->heightOfRow(*table, 0), 36);
    EXPECT_EQ(tableDelegate->heightOfRow(*table, 1), 15);
    EXPECT_FALSE(tableDelegate->shouldSelectRow(*table, 1));
    EXPECT_TRUE(tableDelegate->shouldSelectRow(*table, 0));
    EXPECT_EQ(table->viewAtRow(1, false), nullptr) << "the footer has no cell";
}

TEST_F(PanelTableDelegateTest, TheWideRowOfADragOpensItsGapExceptNextToTheDraggedRow)
{
    makeTree();
    makeTable();
    // The tree fills rows 0 to 4, which makes row 5 the footer.
    const int footer = 5;
    struct Case
    {
        qint64 wide;
        qint64 dragging;
        int row;
        int height;
    };
    // Each case gives the wide row, the dragged row, the row asked for and its height. A wide task
    // row grows from 36 to 48 and a wide footer from 15 to 35. The dragged row and the row right
    // after it keep 36: with row 0 dragged, wide row 1 opens no gap. With -2 as the wide row
    // nothing grows.
    const Case cases[] = {
        {2, 0, 2, 48}, {2, 0, 1, 36}, {footer, 0, footer, 35}, {1, 0, 1, 36}, {3, 2, 3, 36},
        {3, 2, 2, 36}, {-2, 0, 2, 36}, {-2, 0, footer, 15},
    };
    for (const Case& c : cases) {
        tableDelegate->setWideRow(c.wide);
        tableDelegate->setDraggingRow(c.dragging);
        EXPECT_EQ(tableDelegate->heightOfRow(*table, c.row), c.height) << "wide " << c.wide << " row " << c.row;
    }
    tableDelegate->setWideRow(2);
    tableDelegate->setDraggingRow(0);
    // The gap is the part above the normal height: 48 - 36 = 12.
    EXPECT_EQ(tableDelegate->dropGapOfRow(*table, 2), 12);
    tableDelegate->cleanUpDragging();
    EXPECT_EQ(tableDelegate->wideRow(), HVMenuBarTableViewDelegate::kNoWideRow);
    EXPECT_EQ(tableDelegate->heightOfRow(*table, 2), 36);
}

TEST_F(PanelTableDelegateTest, TheCellsShowTheTasksTimesAndControls)
{
    makeTree();
    // An hour and a half of Alpha 1a today.
    makeTiming(alpha1a, clock().now().addingTimeInterval(-3 * 3600), clock().now().addingTimeInterval(-1.5 * 3600));
    save();
    makeTable();
    settle();
    HVMenuBarTableCellView* grandchild = cellAt(2);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(grandchild->objectValue(), alpha1a);
    EXPECT_EQ(grandchild->appliedState().name, QStringLiteral("Alpha 1a"));
    EXPECT_EQ(grandchild->customDuration()->text(), QStringLiteral("1h 30m"));
    EXPECT_EQ(grandchild->totalDuration()->text(), QStringLiteral("1h 30m"));
    EXPECT_EQ(grandchild->customDurationLabel()->text(), QStringLiteral("today"));
    // The timing ran from 3 hours ago to 1.5 hours ago, so 1.5 * 3600 = 5400 seconds, the same
    // figure the text shows as 1h 30m.
    EXPECT_DOUBLE_EQ(grandchild->customTimeInterval(), 5400);
    EXPECT_EQ(cellAt(0)->customDuration()->text(), QStringLiteral("1h 30m")) << "a parent sums its subtasks";
    EXPECT_EQ(grandchild->durationContainerWidth(), 117);

    EXPECT_FALSE(grandchild->timerRadioButton()->isHidden());
    // An idle leaf keeps its timer button, but faint, whereas the idle parent checked next hides
    // it altogether.
    EXPECT_EQ(grandchild->timerRadioButton()->alphaValue(), 0.3);
    EXPECT_TRUE(cellAt(0)->timerRadioButton()->isHidden()) << "an idle parent shows no timer button";
    EXPECT_FALSE(cellAt(0)->childrenDisclosure()->isHidden());
    EXPECT_EQ(cellAt(0)->childrenDisclosure()->state(), DisclosureState::On);
    EXPECT_EQ(cellAt(0)->childrenDisclosureLeadingSpace(), 10);
    // Each tier moves the disclosure 15 points to the right: 10 for the first, 25 for the second.
    EXPECT_EQ(cellAt(1)->childrenDisclosureLeadingSpace(), 25);

    // A wider panel switches to the long form and the wider columns.
    window->resize(420, 560);
    table->resize(420, 560);
    // The reload configures the cells again, so that they take their column widths from the new
    // table width.
    table->reloadData();
    settle();
    EXPECT_EQ(cellAt(2)->durationContainerWidth(), 123);
    EXPECT_EQ(cellAt(2)->totalDurationWidth(), 57);
}

// A screen reader reads each of a row's texts by what it is (its name) and what it says
// (its description): a name alone ("Total time") left the figure unread.
TEST_F(PanelTableDelegateTest, AScreenReaderReadsTheRowsNameAndFigures)
{
    makeTree();
    makeTiming(alpha1a, clock().now().addingTimeInterval(-3 * 3600), clock().now().addingTimeInterval(-1.5 * 3600));
    save();
    makeTable();
    settle();
    HVMenuBarTableCellView* cell = cellAt(2);
    ASSERT_NE(cell, nullptr);
    const struct
    {
        QLabel* label;
        const char* name;
        const char* says;
    } cases[] = {{cell->taskNameTextField(), "Task", "Alpha 1a"},
                 {cell->customDuration(), "Time in the period", "1h 30m"},
                 {cell->totalDuration(), "Total time", "1h 30m"}};
    for (const auto& each : cases) {
        // Qt keeps the returned interface in its own cache, so the test must not delete it.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(each.label);
        ASSERT_NE(read, nullptr) << each.name;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromLatin1(each.name));
        EXPECT_EQ(read->text(QAccessible::Description), QString::fromLatin1(each.says)) << each.name;
    }
    // The figure read follows the one shown.
    makeTiming(alpha1a, clock().now().addingTimeInterval(-1 * 3600), clock().now().addingTimeInterval(-0.5 * 3600));
    save();
    // The extra half hour changes the total from the earlier 1h 30m. The description is then
    // compared with the label itself, which catches one that was set once and not renewed.
    table->reloadData();
    settle();
    // The cell is fetched again because a reload may give the row a different one.
    QLabel* total = cellAt(2)->totalDuration();
    EXPECT_NE(total->text(), QStringLiteral("1h 30m"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(total)->text(QAccessible::Description), total->text());
}

TEST_F(PanelTableDelegateTest, TheTextsSitOnTheirTiersColour)
{
    // The table's viewport paints with the palette's Base role, which its children inherit:
    // a field that fills only its Window colour showed a white box on the tinted row.
    makeTree();
    makeTable();
    settle();
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const struct
    {
        int row;
        QColor tier;
    } cases[] = {{0, colors.dataSelectionTier1Color()},
                 {1, colors.dataSelectionTier2Color()},
                 {2, colors.dataSelectionTier3Color()}};
    // Grabs the painted window instead of reading palettes, since the fault guarded against shows
    // only in what is actually drawn.
    const QImage shown = window->grab().toImage();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.row);
        HVMenuBarTableCellView* cell = cellAt(each.row);
        ASSERT_NE(cell, nullptr);
        for (QLabel* field : {cell->taskNameTextField(), cell->customDuration(), cell->totalDurationLabel()}) {
            // The field's right end, clear of its text.
            const QPoint inField = field->mapTo(window.get(), QPoint(field->width() - 2, 1));
            // rgb() ignores the alpha value, so only the visible colour has to match the tier.
            EXPECT_EQ(shown.pixelColor(inField).rgb(), each.tier.rgb()) << field->accessibleName().toStdString();
        }
    }
}

TEST_F(PanelTableDelegateTest, ACollapsingClickHidesTheSubtasksOutsideTheUndoHistory)
{
    makeTree();
    makeTable();
    HVDisclosureButton* disclosure = cellAt(0)->childrenDisclosure();
    ASSERT_EQ(disclosure->state(), DisclosureState::On);
    // Building the tree may itself leave something to undo, so the later check compares with this
    // value rather than expecting false.
    const bool couldUndo = delegate->undoManager()->canUndo();

    disclosure->performClick();
    // Checked before settle(): the click must restore registration itself, or later edits would be
    // missing from the undo history.
    EXPECT_TRUE(undo()->isUndoRegistrationEnabled()) << "registration is on again";
    EXPECT_EQ(table->keepRequests, 1) << "the next reload keeps the selected task";
    settle();
    EXPECT_EQ(listedNames(), (QStringList{"Alpha", "Beta"}));
    EXPECT_FALSE(alpha1a->isVisibleInMenuBar()) << "the grandchildren are hidden with the children";
    EXPECT_EQ(delegate->undoManager()->canUndo(), couldUndo) << "nothing undoable was recorded";
    EXPECT_TRUE(context()->hasChanges()) << "the flags are saved with the next save";
    // The state is read from a newly fetched cell, because the click led to a reload.
    EXPECT_EQ(cellAt(0)->childrenDisclosure()->state(), DisclosureState::Off);
}

TEST_F(PanelTableDelegateTest, ExpandingWithAltShowsTheGrandchildrenToo)
{
    makeTree();
    makeTable();
    // Collapsing hides Alpha 1a along with its parent, so the two ways of expanding below start
    // from the same state and differ only in whether it comes back.
    cellAt(0)->childrenDisclosure()->performClick();  // collapse
    settle();
    ASSERT_EQ(listedNames(), (QStringList{"Alpha", "Beta"}));

    // Without Alt: Off → mixed → clicked again → on; the children only.
    cellAt(0)->childrenDisclosure()->performClick();
    settle();
    EXPECT_EQ(listedNames(), (QStringList{"Alpha", "Alpha 1", "Alpha 2", "Beta"}));
    // Alpha 1 is listed again but its own child is still hidden, so its disclosure reads Off.
    EXPECT_EQ(cellAt(1)->childrenDisclosure()->state(), DisclosureState::Off);

    cellAt(0)->childrenDisclosure()->performClick();  // collapse again
    settle();
    // A real mouse event is needed here, as performClick() is given no modifier.
    QTest::mouseClick(cellAt(0)->childrenDisclosure(), Qt::LeftButton, Qt::AltModifier);
    settle();
    EXPECT_EQ(listedNames(), (QStringList{"Alpha", "Alpha 1", "Alpha 1a", "Alpha 2", "Beta"}));
    EXPECT_TRUE(undo()->isUndoRegistrationEnabled());
}

TEST_F(PanelTableDelegateTest, AMixedDisclosureExpandsEveryChild)
{
    makeTree();
    alpha2->setIsVisibleInMenuBar(false);
    save();
    makeTable();
    // Alpha 1 is visible and Alpha 2 is not, which gives the mixed state. A click on it must show
    // the hidden child, not collapse the visible one.
    ASSERT_EQ(cellAt(0)->childrenDisclosure()->state(), DisclosureState::Mixed);
    cellAt(0)->childrenDisclosure()->performClick();
    settle();
    EXPECT_TRUE(alpha2->isVisibleInMenuBar());
    EXPECT_EQ(cellAt(0)->childrenDisclosure()->state(), DisclosureState::On);
}

TEST_F(PanelTableDelegateTest, DuringASearchTheDisclosureSetsTheSearchFlags)
{
    makeTree();
    // The test puts the panel in a search in two steps: the stored term here and the search
    // predicate on the array controller below.
    defaults().setString(QStringLiteral("Alpha"), HVDefaultsKey::MenuBarSearchTerm);
    for (HVCDTask* task : {alpha, alpha1, alpha1a, alpha2})
        task->setIsVisibleDuringSearch(true);
    makeTable();
    arrayController->setFetchPredicate(HVTaskPredicates::visibleDuringSearch());
    settle();
    cellAt(0)->childrenDisclosure()->performClick();
    settle();
    EXPECT_FALSE(alpha1->isVisibleDuringSearch());
    EXPECT_FALSE(alpha1a->isVisibleDuringSearch());
    EXPECT_TRUE(alpha1->isVisibleInMenuBar()) << "the panel's own flags stay";
    // Beta is missing because the test did not set its search flag, not because of the click.
    EXPECT_EQ(listedNames(), (QStringList{"Alpha"}));
}

TEST_F(PanelTableDelegateTest, TheArrowKeysToggleARowsDisclosureOrRefuse)
{
    makeTree();
    makeTable();
    // The refusal count adds up over the test: 1 after the leaf, 2 after the row that does not
    // exist. The valid toggle of row 0 then acts like a click and collapses Alpha.
    tableDelegate->toggleChildrenDisclosureOfRow(rowOf(beta));
    EXPECT_EQ(feedback.refusalCount(), 1) << "a leaf has no disclosure";
    tableDelegate->toggleChildrenDisclosureOfRow(42);
    EXPECT_EQ(feedback.refusalCount(), 2) << "no such row";
    tableDelegate->toggleChildrenDisclosureOfRow(0);
    settle();
    EXPECT_EQ(listedNames(), (QStringList{"Alpha", "Beta"}));
}

TEST_F(PanelTableDelegateTest, HidingADraggedTasksDescendants)
{
    makeTree();
    makeTable();
    // Set beforehand so that the check below proves the call clears it. A wide row number would
    // point at another task once rows have gone.
    tableDelegate->setWideRow(3);
    tableDelegate->hideDescendantsOfTaskAtRow(0);
    EXPECT_EQ(tableDelegate->wideRow(), HVMenuBarTableViewDelegate::kNoWideRow);
    // There is no settle() before this check: the rows must be gone as soon as the call returns.
    EXPECT_EQ(listedNames(), (QStringList{"Alpha", "Beta"}));
    EXPECT_TRUE(undo()->isUndoRegistrationEnabled());

    // The descendants are already hidden at this point, so what is checked is that the call leaves
    // no unsaved change behind, unlike a disclosure click.
    tableDelegate->hideChildrenOfTask(alpha);
    EXPECT_FALSE(context()->hasChanges()) << "saved";
}

TEST_F(PanelTableDelegateTest, AnOpenPopoverFollowsTheNewlySelectedRow)
{
    makeTree();
    makeTable();
    FakeInfoPopover info;
    info.shown = true;
    table->info = &info;
    // Asking whether the row may be selected also schedules the popover move. It is still pending
    // after 0.07 seconds and done at 0.075.
    EXPECT_TRUE(tableDelegate->shouldSelectRow(*table, 4));
    advance(0.07);
    EXPECT_TRUE(table->infoShownFor.isEmpty());
    advance(0.005);
    ASSERT_EQ(table->infoShownFor.size(), 1);
    EXPECT_EQ(table->infoShownFor.first(), qMakePair(beta, 4));

    // The add-timing popover when the info popover is closed; a parent closes it.
    info.shown = false;
    FakeAddTimingPopover addTiming;
    addTiming.shown = true;
    delegate->setAddTimingPopover(&addTiming);
    // Alpha 2 is a leaf in row 3, so the popover moves to it, with its rect starting at 3 * 36 =
    // 108.
    tableDelegate->shouldSelectRow(*table, 3);
    advance(0.075);
    EXPECT_EQ(addTiming.task(), alpha2);
    EXPECT_EQ(addTiming.rects.last(), QRect(0, 3 * 36, 400, 36));
    // The order matters: the popover is enabled, then collapsed, then expanded again for the new
    // task.
    EXPECT_EQ(addTiming.log, (QStringList{"enabled 1", "expanded 0", "expanded 1"}));
    // Alpha has subtasks, so the add-timing popover closes instead of moving to it.
    tableDelegate->shouldSelectRow(*table, 0);
    advance(0.075);
    EXPECT_EQ(addTiming.closes, 1);
}

TEST_F(PanelTableDelegateTest, ADelayedPopoverMoveEndsWithTheDelegate)
{
    makeTree();
    makeTable();
    FakeInfoPopover info;
    info.shown = true;
    table->info = &info;
    tableDelegate->shouldSelectRow(*table, 1);
    // Destroys the delegate while the move is still waiting. Advancing 0.1 seconds goes past the
    // 0.075 delay, so a callback that outlived the delegate would run here on a destroyed object.
    tableDelegate.reset();
    advance(0.1);
    EXPECT_TRUE(table->infoShownFor.isEmpty());
}

TEST_F(PanelTableDelegateTest, TheStopSubmenuKeepsWhatLiesWithinTheTimingsRun)
{
    // The tags are seconds before now, apart from the two special ones. With 420.9 seconds
    // elapsed, 120, 300 and 419 fit while 600 and 900 reach back before the start. The delete tag
    // is kept although its number is huge, and the excluded tag is dropped. 419 is put in last to
    // show that the result comes out sorted, with the delete item at the end.
    QList<StatusItemMenuItem> items;
    for (qint64 tag : {qint64(120), qint64(300), qint64(600), qint64(900), StatusItemMenus::kDeleteTimingTag,
                       StatusItemMenus::kExcludedTag, qint64(419)}) {
        StatusItemMenuItem item;
        item.tag = tag;
        items << item;
    }
    QList<qint64> tags;
    for (const StatusItemMenuItem& item : HVMenuBarTableViewDelegate::stopItemsForElapsed(items, 7 * 60 + 0.9))
        tags << item.tag;
    EXPECT_EQ(tags, (QList<qint64>{120, 300, 419, StatusItemMenus::kDeleteTimingTag}));
    EXPECT_EQ(StatusItemMenus::kDeleteTimingTag, std::numeric_limits<qint64>::max() - 1)
        << "the stop action tells \"Delete timing\" by its tag";
}

TEST_F(PanelTableDelegateTest, TheTimingSubmenusActOnTheSelectedTasksOneRunningTiming)
{
    makeTree();
    makeTable();
    QMenu stopMenu;
    // Attaching only connects the submenu; its items are filled in when the menu is about to show,
    // so they fit the selection and elapsed time at that moment.
    tableDelegate->attachTimingSubmenu(&stopMenu, HVMenuBarTableViewDelegate::kStopTimerSubmenuTag);

    // No selected row: the refusal sound, nothing listed.
    EXPECT_TRUE(tableDelegate->timingSubmenuItems(11).isEmpty());
    EXPECT_EQ(feedback.refusalCount(), 1);

    startTimer(beta);
    advance(7 * 60);
    table->selectRowIndexes({rowOf(beta)}, false);
    // Emitted by hand to fill the menu without opening it on screen.
    emit stopMenu.aboutToShow();
    QStringList titles;
    // Hidden actions are skipped, so the titles are those a user would see. After 7 minutes only
    // the 2 and 5 minute entries fit, followed by the delete item.
    for (QAction* action : stopMenu.actions())
        if (action->isVisible())
            titles << action->text();
    EXPECT_EQ(titles, (QStringList{"2 minutes ago", "5 minutes ago", "Delete timing"}));

    // Choosing "Delete timing" deletes the running timing.
    stopMenu.actions().last()->trigger();
    settle();
    EXPECT_FALSE(beta->hasARunningTiming());

    // The move-back submenu; a task without a running timing lists nothing.
    EXPECT_TRUE(tableDelegate->timingSubmenuItems(10).isEmpty());
    startTimer(beta);
    HVCDTiming* running = nullptr;
    // The optional second argument receives the running timing that the listed items would act on.
    const QList<StatusItemMenuItem> ahead = tableDelegate->timingSubmenuItems(10, &running);
    EXPECT_EQ(running, beta->getRunningTimings().value(0));
    EXPECT_FALSE(ahead.isEmpty());
    EXPECT_TRUE(std::is_sorted(ahead.begin(), ahead.end(),
                               [](const StatusItemMenuItem& a, const StatusItemMenuItem& b) { return a.tag < b.tag; }));
    EXPECT_TRUE(tableDelegate->timingSubmenuItems(12).isEmpty()) << "other tags do nothing";
}

TEST_F(PanelTableDelegateTest, ARecentTaskPickTogglesItsTimerOrStopsTheTiming)
{
    makeTree();
    makeTable();
    // The same entry point takes a task or a timing: a task has its timer toggled, while a timing
    // is stopped.
    menus().recentTaskClicked(beta);
    EXPECT_TRUE(beta->hasARunningTiming());
    // Fetched while it still runs, since the list of running timings no longer holds it after the
    // stop.
    HVCDTiming* timing = beta->getRunningTimings().value(0);
    advance(60);
    menus().recentTaskClicked(timing);
    EXPECT_FALSE(beta->hasARunningTiming());
}

TEST_F(PanelTableDelegateTest, ThePeriodAndDescriptionSettingsReloadKeepingTheSelection)
{
    makeTree();
    makeTable();
    // The setting is written before the notification is posted, because the notification carries
    // no value and the delegate has to read the new one itself.
    defaults().setInteger(2, HVDefaultsKey::MenuBarCustomDuration);
    NotificationCenter::defaultCenter().post(PanelTableNames::kMenuBarCustomDurationChanged);
    EXPECT_EQ(tableDelegate->periodLabel(), QStringLiteral("this month"));
    EXPECT_EQ(cellAt(0)->customDurationLabel()->text(), QStringLiteral("this month"));
    EXPECT_EQ(table->keepRequests, 1);

    alpha->setTaskDescription(QStringLiteral("Quarterly\nreport"));
    defaults().setBool(true, PanelTableNames::kShowTaskDescriptionUnderTaskName);
    NotificationCenter::defaultCenter().post(PanelTableNames::kShowTaskDescriptionUnderTaskNameChanged);
    // The count is cumulative, one request for each notification posted: period, description, then
    // rounding.
    EXPECT_EQ(table->keepRequests, 2);
    EXPECT_FALSE(cellAt(0)->taskDescriptionTextField()->isHidden());
    // The line break in the description is shown as a space, so the text stays on one line.
    EXPECT_EQ(cellAt(0)->taskDescriptionTextField()->text(), QStringLiteral("Quarterly report"));
    // The name's background moves up from 10 to 17 to make room for the description. Beta has none
    // and keeps 10 although the setting is on.
    EXPECT_EQ(cellAt(0)->taskNameBackgroundBottom(), 17);
    EXPECT_EQ(cellAt(4)->taskNameBackgroundBottom(), 10) << "no description, the name stays centred";

    NotificationCenter::defaultCenter().post(AppNotifications::HVRoundingModified);
    EXPECT_EQ(table->keepRequests, 3);
}

TEST_F(PanelTableDelegateTest, ACellHandedToAnotherRowTurnsWithThatRowsTiming)
{
    // Rows hand their cells on when they scroll; a cell must not keep the pointer start of
    // the task it showed before.
    makeTree();
    HVMenuBarTableCellView cell;
    PanelCellState running;
    running.timerOn = true;
    running.rotationStart = 1000.0;
    cell.setObjectValue(alpha1a);
    cell.applyState(running);
    EXPECT_EQ(cell.timerRadioButton()->rotatingStarted(), 1000.0);

    // Only the start in the state changes here, not the task, so the button must ignore the new
    // value.
    running.rotationStart = 2000.0;
    cell.applyState(running);
    EXPECT_EQ(cell.timerRadioButton()->rotatingStarted(), 1000.0) << "the same task keeps its (moved) start";

    // Returns true because the cell now shows a different task. Applying the unchanged state
    // afterwards takes over the start of 2000 that was ignored for Alpha 1a.
    EXPECT_TRUE(cell.setObjectValue(beta));
    cell.applyState(running);
    EXPECT_EQ(cell.timerRadioButton()->rotatingStarted(), 2000.0);
}

} // namespace
