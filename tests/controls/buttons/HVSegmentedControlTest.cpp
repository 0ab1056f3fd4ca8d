/*
 * Checks a segmented control with a sliding knob, first through the plain arithmetic that turns
 * positions into segments, then through a live control driven by calls, mouse and keys. The
 * fixture gives each test its own defaults file and a shown control of four segments, with segment
 * 0 selected. An animated selection sets the location at once and lets a slide carry the knob
 * there, so tests call finishSlide() before they read where the knob rests.
 */
#include "controls/buttons/HVKnobView.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/buttons/SegmentedKnobGeometry.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/UserDefaults.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using namespace SegmentedKnob;

TEST(SegmentedKnobGeometry, KnobStandsAtTheSelectedSegment)
{
    // 136 pixels over 4 segments make 34 each, so segment 2 starts at 2 * 34 = 68. The index is
    // capped at the last segment but not at zero, which is how -1 gives -34.
    EXPECT_EQ(knobX(136, 4, 2), 68);
    EXPECT_EQ(knobX(136, 4, 0), 0);
    EXPECT_EQ(knobX(136, 4, 3), 102);
    EXPECT_EQ(knobX(136, 4, -1), -34); // no selection: out of sight on the left
    EXPECT_EQ(knobX(136, 4, 7), 102);  // past the last: the last
    EXPECT_EQ(knobX(100, 3, 1), 33);   // truncated
}

TEST(SegmentedKnobGeometry, DraggedKnobStaysInside)
{
    EXPECT_EQ(clampLocation(-10, 136, 4), 0);
    EXPECT_EQ(clampLocation(50, 136, 4), 50);
    EXPECT_EQ(clampLocation(500, 136, 4), 102);
}

TEST(SegmentedKnobGeometry, PressesAndSnaps)
{
    // The knob's left edge and width are both 34 here. The left edge counts as inside and the
    // right one does not, so x from 34 to just under 68 is a hit.
    EXPECT_TRUE(pressIsOnKnob({34, 5}, 34, 34, 24));
    EXPECT_TRUE(pressIsOnKnob({67.9, 23.9}, 34, 34, 24));
    EXPECT_FALSE(pressIsOnKnob({68, 5}, 34, 34, 24)); // the right edge is outside
    EXPECT_FALSE(pressIsOnKnob({33.9, 5}, 34, 34, 24));
    EXPECT_EQ(segmentAtX(0, 34), 0);
    EXPECT_EQ(segmentAtX(67.9, 34), 1);
    EXPECT_EQ(segmentAtX(68, 34), 2);
    // Snapping rounds to the nearest segment where segmentAtX() truncates: 16.9 is under half of
    // 34 and goes back to 0, while 17 is exactly half and goes on to 1.
    EXPECT_EQ(snapSegment(16.9, 34), 0);
    EXPECT_EQ(snapSegment(17, 34), 1);
    EXPECT_EQ(snapSegment(102, 34), 3);
}

class HVSegmentedControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary file becomes the standard defaults before the control is built, so stored
        // state that a control reads belongs to this test alone.
        defaults = std::make_unique<UserDefaults>(dir.filePath("defaults.json"));
        UserDefaults::setStandard(defaults.get());
        control = std::make_unique<HVSegmentedControl>(4);
        control->setSelectedSegment(0, false);
        control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    }
    void TearDown() override
    {
        // The control goes first, while the standard defaults still exist; the pointer is then
        // cleared because the fixture is about to destroy the object behind it.
        control.reset();
        UserDefaults::setStandard(nullptr);
    }
    // Lets the running slide end.
    void finishSlide()
    {
        if (QVariantAnimation* slide = control->knobAnimation())
            slide->setCurrentTime(slide->duration());
    }
    // In the fixture's tests this name hides SegmentedKnob::knobX(), so the call reads the real
    // widget and not the formula.
    int knobX() const { return control->knobView()->x(); }

    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<HVSegmentedControl> control;
};

TEST_F(HVSegmentedControlTest, IsThirtyFourPixelsPerSegmentAndTwentyFourHigh)
{
    EXPECT_EQ(control->size(), QSize(136, 24));
    EXPECT_EQ(control->knobView()->size(), QSize(34, 23));
}

TEST_F(HVSegmentedControlTest, SelectingFromCodePlacesTheKnob)
{
    QSignalSpy changed(control.get(), &HVSegmentedControl::selectedSegmentChanged);
    control->setSelectedSegment(2, false);
    EXPECT_EQ(knobX(), 68);
    EXPECT_EQ(control->location(), 68);
    control->setSelectedSegment(-1, false);
    EXPECT_EQ(knobX(), -34);
    control->setSelectedSegment(-1, false); // the current selection again: nothing
    // Three calls but two signals: 0 to 2 and 2 to -1 are changes, -1 to -1 is not.
    EXPECT_EQ(changed.count(), 2);
    control->setSelectedSegment(1); // animated
    EXPECT_EQ(control->location(), 34);
    EXPECT_EQ(control->knobAnimation()->duration(), 250);
    finishSlide();
    EXPECT_EQ(knobX(), 34);
}

TEST_F(HVSegmentedControlTest, ClickSelectsTheSegmentUnderThePointer)
{
    QSignalSpy activated(control.get(), &HVSegmentedControl::segmentActivated);
    // 110 / 34 is 3.2, so the click falls in segment 3, whose left edge is 3 * 34 = 102.
    QTest::mouseClick(control.get(), Qt::LeftButton, {}, QPoint(110, 12));
    EXPECT_EQ(control->selectedSegment(), 3);
    EXPECT_EQ(control->knobAnimation()->duration(), 250);
    finishSlide();
    EXPECT_EQ(knobX(), 102);
    // Clicking the selected segment again still tells the target.
    QTest::mouseClick(control.get(), Qt::LeftButton, {}, QPoint(110, 12));
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 3);
}

TEST_F(HVSegmentedControlTest, DraggingTheKnobSnapsToTheNearestSegment)
{
    QSignalSpy activated(control.get(), &HVSegmentedControl::segmentActivated);
    // The press takes hold of the knob 10 pixels from its left edge, and that offset is kept: a
    // pointer at 60 puts the knob at 50, and one at 119 would put it at 109, which is held to 102.
    QTest::mousePress(control.get(), Qt::LeftButton, {}, QPoint(10, 12));
    QTest::mouseMove(control.get(), QPoint(60, 12));
    EXPECT_EQ(knobX(), 50); // follows the pointer
    QTest::mouseMove(control.get(), QPoint(119, 12)); // the middle of the last segment
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(119, 12));
    EXPECT_EQ(control->selectedSegment(), 3);
    EXPECT_EQ(control->knobAnimation()->duration(), 150);
    finishSlide();
    EXPECT_EQ(knobX(), 102);
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(HVSegmentedControlTest, DraggingBeyondEitherEndKeepsTheKnobInside)
{
    QTest::mousePress(control.get(), Qt::LeftButton, {}, QPoint(10, 12));
    QTest::mouseMove(control.get(), QPoint(400, 12));
    EXPECT_EQ(knobX(), 102);
    QTest::mouseMove(control.get(), QPoint(-300, 12));
    EXPECT_EQ(knobX(), 0);
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(-300, 12));
    EXPECT_EQ(control->selectedSegment(), 0);
}

TEST_F(HVSegmentedControlTest, DragThatStartsOffTheKnobSelectsThePressedSegment)
{
    // 80 / 34 is 2.35, so the press lands in segment 2 while the knob covers 0 to 34. The release
    // at 20 lies over segment 0, yet the pressed segment wins.
    QTest::mousePress(control.get(), Qt::LeftButton, {}, QPoint(80, 12));
    QTest::mouseMove(control.get(), QPoint(20, 12));
    EXPECT_EQ(knobX(), 0); // the knob did not move
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(control->selectedSegment(), 2);
}

TEST_F(HVSegmentedControlTest, DragAfterASelectionWithoutAnimationStartsWhereTheKnobIs)
{
    // A selection without a slide must still move the location a drag starts from. The knob at 68
    // is held 7 pixels in, so a pointer at 65 gives 58, which is nearer to 68 than to 34 and snaps
    // back to segment 2.
    control->setSelectedSegment(2, false);
    QTest::mousePress(control.get(), Qt::LeftButton, {}, QPoint(75, 12));
    QTest::mouseMove(control.get(), QPoint(65, 12));
    EXPECT_EQ(knobX(), 58);
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(65, 12));
    EXPECT_EQ(control->selectedSegment(), 2);
}

TEST_F(HVSegmentedControlTest, ArrowKeysMoveTheSelection)
{
    QSignalSpy activated(control.get(), &HVSegmentedControl::segmentActivated);
    QTest::keyClick(control.get(), Qt::Key_Right);
    QTest::keyClick(control.get(), Qt::Key_Right);
    EXPECT_EQ(control->selectedSegment(), 2);
    QTest::keyClick(control.get(), Qt::Key_Left);
    EXPECT_EQ(control->selectedSegment(), 1);
    EXPECT_EQ(activated.count(), 3);
}

TEST_F(HVSegmentedControlTest, SelectionModeControlTakesItsStateAndToolTips)
{
    // The state is stored before the identifier is set, because setIdentifier() is where the
    // control takes its segment from the defaults.
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    HVSegmentedControl selectionMode(4);
    selectionMode.setIdentifier(QStringLiteral("DataSelectionMode"));
    EXPECT_EQ(selectionMode.selectedSegment(), 1);
    EXPECT_EQ(selectionMode.knobView()->x(), 34);
    EXPECT_EQ(selectionMode.segmentToolTip(2), QStringLiteral("Select some tasks"));
    selectionMode.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selectionMode));
    QHelpEvent help(QEvent::ToolTip, QPoint(80, 10), selectionMode.mapToGlobal(QPoint(80, 10)));
    QApplication::sendEvent(&selectionMode, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Select some tasks"));
    // The tool tip is shared by the whole application, so it is hidden before it can reach another
    // test.
    QToolTip::hideText();

    HVSegmentedControl range(3);
    range.setIdentifier(QStringLiteral("TimeIntervalDuration"));
    EXPECT_EQ(range.selectedSegment(), 2); // all time, the default
    EXPECT_EQ(range.segmentToolTip(0), QStringLiteral("Select last day"));

    HVSegmentedControl other(3);
    other.setIdentifier(QStringLiteral("Other"));
    EXPECT_EQ(other.selectedSegment(), -1);
    EXPECT_EQ(other.segmentToolTip(0), QString());
}

TEST_F(HVSegmentedControlTest, AssistiveTechnologySeesTabsWithTheSelectedSegmentsToolTip)
{
    control->setIdentifier(QStringLiteral("DataSelectionMode"));
    control->setSelectedSegment(2, false);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::PageTabList);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("DataSelectionMode"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Select some tasks"));
    EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);

    // A name given by its owner stays the name.
    HVSegmentedControl named(4);
    named.setAccessibleName(QStringLiteral("Selection mode"));
    // The name is set before the identifier, which shows that setIdentifier() does not overwrite a
    // name already there; the control above had none and took the identifier.
    named.setIdentifier(QStringLiteral("DataSelectionMode"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&named)->text(QAccessible::Name), QStringLiteral("Selection mode"));
}

TEST_F(HVSegmentedControlTest, KnobLookFollowsTheWindow)
{
    control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(control.get()));
    // changeMain() is called by hand for the active look only. Once the other window takes over
    // there is no such call, so the knob has to notice the change itself.
    control->knobView()->changeMain();
    EXPECT_EQ(control->knobView()->look().imageFraction, 0.62);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(control->knobView()->look().imageFraction, 0.25);
}

} // namespace
