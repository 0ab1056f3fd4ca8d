// The task row's controls and the bars' buttons as widgets: the selection box's images and
// its click, the rounding indicator's tool tip, the settings strip, the pressed toggles
// drawn from the user defaults, the bar button's glow, a check box's label; drawn at twice
// the pixels where it matters.
#include "MainWindowTestSupport.h"

#include "mainwindow/tree/HVDataSelectionSettingsView.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/chrome/HVMainWindowArtwork.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"
#include "mainwindow/chrome/bars/HVStatusbarButtonContainerView.h"
#include "mainwindow/chrome/bars/HVStatusbarLooks.h"
#include "mainwindow/tree/cells/HVTaskRoundingView.h"
#include "mainwindow/tree/cells/HVTaskSelectionButton.h"
#include "mainwindow/chrome/titlebar/HVTitleBarCheckBoxTextField.h"

#include "app/tasklists/HVTaskPredicates.h"
#include "model/records/HVUserDefaults2.h"

#include <QCheckBox>
#include <QSignalSpy>

namespace {

// Paints the widget over white, so undrawn pixels read as light and a low lightness means ink. The
// ratio enlarges only the pixel buffer: a 26 by 26 widget at ratio 2 gives a 52 by 52 image, and
// callers must scale the points they sample by the same ratio.
QImage render(QWidget& widget, qreal ratio = 1)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// A tree delegate that records the rows whose selection box was clicked.
class RecordingDelegate : public HVDataSelectionTableViewDelegate
{
public:
    using HVDataSelectionTableViewDelegate::HVDataSelectionTableViewDelegate;
    // Leaves out the base class call, so a click is recorded while no task's selection changes.
    void toggleSelectionOfTaskAtRowIndex(int row) override { toggled << row; }
    QList<int> toggled;
};

class RowControlsTest : public MainWindowFixture
{
};

TEST_F(RowControlsTest, SelectionBoxDrawsItsStateAndAsksTheTree)
{
    HVTaskSelectionButton box;
    box.resize(26, 26);
    // Checked shows the tick, mixed the bar, unchecked neither, at (5, 5) in a 15-point box.
    auto inkAt = [&](int state, QPoint point, qreal ratio = 1) {
        // The state goes in before the render, since the picture is taken afresh on each call. At
        // ratio 2 the tick's point (11, 15) is sampled at pixel (22, 30).
        box.setState(state);
        return render(box, ratio).pixelColor(point * ratio).lightness() < 160;
    };
    const QPoint tick(5 + 6, 5 + 10);
    const QPoint bar(5 + 7, 5 + 7);
    EXPECT_TRUE(inkAt(1, tick));
    EXPECT_FALSE(inkAt(0, tick));
    EXPECT_TRUE(inkAt(-1, bar));
    EXPECT_FALSE(inkAt(0, bar));
    EXPECT_TRUE(inkAt(1, tick, 2)) << "crisp at twice the pixels";
    EXPECT_EQ(box.checkState(), Qt::Checked);
    box.setState(-1);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked) << "seen as mixed";

    // In a tree, a click asks the tree's delegate for the row; the box itself stays.
    makeTree();
    HVTasksArrayController arrays(context());
    RecordingDelegate rows(*delegate);
    HVDataSelectionTableView table;
    table.resize(300, 200);
    rows.setTableView(&table);
    rows.setArrayController(&arrays);
    table.setDataSelectionDelegate(&rows);
    table.show();
    table.reloadData();
    // The cast yields null for a missing view or one of another class, and the assertion then ends
    // the test before the pointer is used.
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(table.viewAtRow(1, false));
    ASSERT_NE(cell, nullptr);
    // The recording delegate changes nothing, so a different state after the click could only come
    // from the box toggling itself.
    const int before = cell->taskSelectionButton()->state();
    QTest::mouseClick(cell->taskSelectionButton(), Qt::LeftButton);
    EXPECT_EQ(rows.toggled, QList<int>{1});
    EXPECT_EQ(cell->taskSelectionButton()->state(), before);
    // Detaches the delegate while everything is still alive; the locals then go in reverse order:
    // table, delegate, array controller.
    table.setDataSelectionDelegate(nullptr);
}

TEST_F(RowControlsTest, RowsShowTheRoundingColumnWhileSomeTaskRounds)
{
    makeTree();
    // 115 means rounding up to 15 minutes, as the tool tip below spells out. It is saved before
    // the array controller is created and given its predicate.
    beta->setRounding(115);
    save();
    delegate->setRoundingEnabled(true);
    HVTasksArrayController arrays(context());
    arrays.setFetchPredicate(HVTaskPredicates::taskTree(HVShowTasks::Current));
    HVDataSelectionTableViewDelegate rows(*delegate);
    HVDataSelectionTableView table;
    table.resize(300, 200);
    rows.setTableView(&table);
    rows.setArrayController(&arrays);
    table.setDataSelectionDelegate(&rows);
    table.show();
    table.reloadData();
    // Looked up rather than fixed, because the row depends on how the controller arranges the
    // tasks. The index is -1 if the predicate leaves the task out.
    const int betaRow = int(arrays.arrangedObjects().indexOf(beta));
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(table.viewAtRow(betaRow, false));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->roundingViewWidth(), 24);
    HVTaskRoundingView* rounding = cell->taskRoundingView();
    // The look worked out for drawing also carries the tool tip's text, so the indicator is
    // painted before its tool tip is read.
    render(*rounding);
    EXPECT_EQ(rounding->toolTip(), QStringLiteral("Round up to nearest 15 minutes"));
    EXPECT_EQ(cell->taskNameTextField()->text(), QStringLiteral("Beta"));
    // Under "all tasks" every shown task without shown subtasks is checked.
    EXPECT_EQ(cell->taskSelectionButton()->state(), 1);
    // Hidden by the settings strip's check box: no column.
    rows.toggleShowRounding(false);
    // The stored key has the opposite sense of the argument: showing false is kept as hiding true.
    EXPECT_TRUE(defaults().boolForKey(HVDataSelectionSettingsView::kHideRoundingKey));
    // Asks the table again instead of reusing the earlier pointer, as the toggle may have rebuilt
    // the row's view.
    cell = qobject_cast<HVDataSelectionTableCellView*>(table.viewAtRow(betaRow, false));
    EXPECT_EQ(cell->roundingViewWidth(), 0);
    table.setDataSelectionDelegate(nullptr);
}

TEST_F(RowControlsTest, SettingsStripLetsClicksThroughWhileClosed)
{
    // Set before the strip is constructed, because the check box is expected to reflect the stored
    // value straight away.
    defaults().setBool(true, HVDataSelectionSettingsView::kHideRoundingKey);
    HVDataSelectionSettingsView strip;
    EXPECT_FALSE(strip.showRoundingCheckBox()->isChecked());
    // Shown before resizing because Qt holds back the resize event of a hidden widget until it is
    // shown, and the checks below follow each resize directly.
    strip.show();
    strip.resize(300, HVDataSelectionSettingsView::kClosedHeight);
    EXPECT_FALSE(strip.takesClicks());
    EXPECT_TRUE(strip.testAttribute(Qt::WA_TransparentForMouseEvents));
    strip.resize(300, HVDataSelectionSettingsView::kOpenHeight);
    EXPECT_TRUE(strip.takesClicks());
    EXPECT_FALSE(strip.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Attached just before the click, so the count of one covers that click alone. The signal's
    // first argument is the new "show" value.
    QSignalSpy toggled(&strip, &HVDataSelectionSettingsView::showRoundingToggled);
    // The label clicks the box.
    QTest::mouseClick(strip.showRoundingLabel(), Qt::LeftButton);
    EXPECT_TRUE(strip.showRoundingCheckBox()->isChecked());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
}

TEST_F(RowControlsTest, ShowTasksToggleLooksFollowTheDefaults)
{
    HVStatusbarButtonContainerView container(HVStatusbarLooks::kShowTasksIdentifier);
    // At 74 wide, the left segment's edge is column 0 and the right one's run from 37 to 73.
    // Pressing the left segment also draws a strip at 37, so the archived case samples column 73
    // to prove the right one is not pressed.
    container.resize(74, 23);
    auto darkAt = [&](int x) { return render(container).pixelColor(x, 11).lightness() < 200; };
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    EXPECT_TRUE(darkAt(0));
    EXPECT_FALSE(darkAt(74 - 1));
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    EXPECT_FALSE(darkAt(0));
    EXPECT_TRUE(darkAt(37));
    HVUserDefaults2::setShowTasks(HVShowTasks::None);
    EXPECT_FALSE(darkAt(0));
    EXPECT_FALSE(darkAt(37));
    // A change from anywhere redraws it at once.
    container.show();
    // Drains the events caused by showing the container, so that the watcher installed afterwards
    // reacts only to the change of the default.
    QCoreApplication::processEvents();
    bool repainted = false;
    struct Watcher : QObject
    {
        bool* flag;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Either event counts as a redraw: an update request is posted to the window's
            // top-level widget, and a paint event goes to the widget itself. Returning false lets
            // the event carry on to the container.
            if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint)
                *flag = true;
            return false;
        }
    } watcher;
    watcher.flag = &repainted;
    container.installEventFilter(&watcher);
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    QCoreApplication::processEvents();
    EXPECT_TRUE(repainted);
    // 3 presses both segments, being the left one's 1 and the right one's 2 together.
    EXPECT_EQ(container.currentValue(), 3);
    container.removeEventFilter(&watcher);
}

// Time moves only through the fixture's clock, so the 0.2 second wait is checked from both sides
// without sleeping.
TEST_F(RowControlsTest, BarButtonGlowsUntilAFifthOfASecondAfterTheRelease)
{
    HVStatusbarButton button;
    button.resize(24, 24);
    button.setIconName(QStringLiteral("ShowButton"));
    button.setTooltipString(QStringLiteral("Show"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Show"));
    button.show();
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(button.glowOpacity(), 0.9);
    QTest::mouseRelease(&button, Qt::LeftButton);
    clock().advance(0.19);
    EXPECT_DOUBLE_EQ(button.glowOpacity(), 0.9);
    // A new press within the fade keeps the glow and starts the wait again at its release.
    QTest::mousePress(&button, Qt::LeftButton);
    // This release comes at 0.19, moving the end of the glow from 0.20 to 0.39. The next advance
    // reaches 0.38, past the first deadline, so a wait left over from the first release would show
    // up as a glow gone too early.
    QTest::mouseRelease(&button, Qt::LeftButton);
    clock().advance(0.19);
    EXPECT_DOUBLE_EQ(button.glowOpacity(), 0.9);
    clock().advance(0.01);
    EXPECT_DOUBLE_EQ(button.glowOpacity(), 0);
    // A disabled button shows none.
    button.setEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(button.glowOpacity(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The chevron turns over with the state.
    button.setEnabled(true);
    // A Qt button ignores setChecked until it is checkable, so this has to precede the state
    // changes below.
    button.setCheckable(true);
    // Scans the middle column downwards and gives the first dark row, or -1 if there is no ink. A
    // chevron pointing up has its tip higher, hence a smaller row than one pointing down.
    auto inkRow = [&] {
        const QImage image = render(button);
        for (int y = 0; y < 24; ++y)
            if (image.pixelColor(12, y).lightness() < 200)
                return y;
        return -1;
    };
    button.setChecked(false);
    const int off = inkRow();
    button.setChecked(true);
    const int on = inkRow();
    EXPECT_GT(on, off) << "the tip points up while off and down while on";
}

TEST_F(RowControlsTest, CheckBoxLabelClicksItsBox)
{
    // Declared before its children so that it is destroyed last. They detach themselves first;
    // otherwise the parent would try to delete objects living on the stack.
    QWidget bar;
    QCheckBox box(&bar);
    HVTitleBarCheckBoxTextField label(QStringLiteral("Compact"), &bar);
    label.setCheckBox(&box);
    int clicks = 0;
    // Qt emits clicked for a real or simulated click but not for setChecked, so the count shows
    // that the label clicks the box rather than just setting its state.
    QObject::connect(&box, &QCheckBox::clicked, [&] { ++clicks; });
    bar.show();
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(label.selectedText().isEmpty());
}

} // namespace
