// Attaching, detaching, dragging and snapping of a panel, on a fake window: a screen 1440
// wide under a 22-point bar, the status item centred at x 1340.
#include "menubar/panel/window/MenuBarPanelAttachment.h"
#include "menubar/panel/window/MenuBarPanelWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the real window. Whatever the attachment sets is stored and read back unchanged,
// and nothing here calls back into the attachment, so each move in a test comes from the test's
// own calls.
class FakePanelHost : public MenuBarPanelAttachment::Host
{
public:
    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF& frame) override { m_frame = frame; }
    void setMinimumSize(const QSizeF& size) override { minimum = size; }
    void setLevel(int l) override { level = l; }
    QRectF anchor() const override { return item; }
    QRectF availableArea(QPointF) const override { return area; }
    void attachmentChanged(bool attached) override { changes.push_back(attached); }

    QRectF m_frame;
    QRectF item{1300, 0, 80, 22};
    // Ends at x 1440 and y 900, the two edges that the expected frames below are measured from.
    QRectF area{0, 22, 1440, 878};
    QSizeF minimum;
    int level = WindowLevel::PopUpMenu;
    // One entry for each notification, in order, so a test sees a repeated or missing change and
    // not just the final state.
    std::vector<bool> changes;
};

class MenuBarPanelAttachmentTest : public ::testing::Test
{
protected:
    MenuBarPanelAttachmentTest() : attachment(host, MenuBarPanelGeometry::kMainPanel)
    {
        // The size has to be there before reposition, which keeps the 400 by 311 and works out
        // only the place.
        host.m_frame = QRectF(0, 0, 400, 311);
        attachment.reposition();
    }
    // A drag of the background from (1200, 100) by `dy` points.
    void dragBy(double dy, double dx = 0) { attachment.mouseDragged(QPointF(1200 + dx, 100 + dy)); }

    // Declared before the attachment because members are built in this order and the attachment
    // takes the host in its constructor.
    FakePanelHost host;
    MenuBarPanelAttachment attachment;
};

} // namespace

TEST_F(MenuBarPanelAttachmentTest, HangsUnderTheItemWithItsOffset)
{
    // Centred on x 1340 the panel would run from 1140 to 1540, past the screen's edge at 1440. It
    // is pushed left to end at 1429, 11 points inside, and the offset keeps the difference: 1140 -
    // 1029 = 111.
    EXPECT_EQ(host.frame(), QRectF(1029, 22, 400, 311));
    EXPECT_DOUBLE_EQ(attachment.xOffset(), 111);
    EXPECT_TRUE(attachment.attachedToMenuBar());
}

TEST_F(MenuBarPanelAttachmentTest, DetachingShrinksMovesOutOfReachAndLowersTheLevel)
{
    attachment.setAttachedToMenuBar(false);
    EXPECT_EQ(host.frame(), QRectF(1029, 57, 400, 300)) << "11 shorter, 35 lower";
    EXPECT_EQ(host.level, WindowLevel::Normal);
    // The minimum height gives up the same 11 points as the frame: 166 attached, 155 detached.
    EXPECT_EQ(host.minimum, QSizeF(400, 155));
    attachment.setAttachedToMenuBar(false);
    EXPECT_EQ(host.changes, std::vector<bool>{false}) << "the same state again changes nothing";

    attachment.setAttachedToMenuBar(true);
    EXPECT_EQ(host.frame(), QRectF(1029, 22, 400, 311));
    EXPECT_EQ(host.level, WindowLevel::PopUpMenu);
    EXPECT_EQ(host.minimum, QSizeF(400, 166));
    EXPECT_EQ(host.changes, (std::vector<bool>{false, true}));
}

TEST_F(MenuBarPanelAttachmentTest, DraggingDetachesSnapsBackAndIgnoresTheRestOfTheDrag)
{
    attachment.mousePressed(QPointF(1200, 100));
    // Every dragBy counts from the press and not from the previous move, so 20 followed by 30 is
    // 30 points in all.
    dragBy(-10);
    EXPECT_EQ(host.frame().topLeft(), QPointF(1029, 22)) << "an attached panel is not pulled up";
    dragBy(20);
    EXPECT_TRUE(attachment.attachedToMenuBar());
    EXPECT_EQ(host.frame().topLeft(), QPointF(1029, 22)) << "20 points down snaps back";
    dragBy(30);
    EXPECT_FALSE(attachment.attachedToMenuBar()) << "30 points down detaches";
    // The top is 22 + 30 = 52, not the 57 of a panel detached without a drag.
    EXPECT_EQ(host.frame(), QRectF(1029, 52, 400, 300)) << "while dragging it stays under the pointer";
    dragBy(-10, -200);
    EXPECT_EQ(host.frame().topLeft(), QPointF(829, 12)) << "a detached panel goes anywhere";

    // This point would put the top at 22 + 5 = 27, close enough to the bar to snap. The 10 points
    // sideways are dropped with it.
    dragBy(5, 10);
    EXPECT_TRUE(attachment.attachedToMenuBar()) << "back within 25 points it snaps";
    EXPECT_TRUE(attachment.justAttached());
    EXPECT_EQ(host.frame(), QRectF(1029, 22, 400, 311));
    dragBy(80);
    EXPECT_EQ(host.frame().topLeft(), QPointF(1029, 22)) << "the rest of the drag does nothing";

    attachment.mouseReleased(1);
    attachment.mousePressed(QPointF(1200, 100));
    EXPECT_FALSE(attachment.justAttached());
    dragBy(80);
    EXPECT_FALSE(attachment.attachedToMenuBar()) << "a new press drags again";
    EXPECT_EQ(host.changes, (std::vector<bool>{false, true, false}));
}

TEST_F(MenuBarPanelAttachmentTest, APanelThatMayNotDetachSnapsBackAtEveryMove)
{
    attachment.setDetachable(false);
    attachment.mousePressed(QPointF(1200, 100));
    // Far beyond the 30 points that detach a panel above. The empty list of changes shows that it
    // does not come off even for a moment.
    dragBy(300, -500);
    EXPECT_TRUE(attachment.attachedToMenuBar());
    EXPECT_EQ(host.frame().topLeft(), QPointF(1029, 22));
    EXPECT_TRUE(host.changes.empty());
}

TEST_F(MenuBarPanelAttachmentTest, ADetachedPanelDroppedLowIsPulledUp)
{
    attachment.mousePressed(QPointF(1200, 100));
    dragBy(850);
    ASSERT_FALSE(attachment.attachedToMenuBar());
    attachment.mouseReleased(1);
    // The drag left the top at 22 + 850 = 872. The release lifts it to 867, so 33 points of the
    // panel stay above the screen's bottom at 900.
    EXPECT_EQ(host.frame().top(), 900 - 11 - 22);
    EXPECT_FALSE(attachment.isDragging());
}

TEST_F(MenuBarPanelAttachmentTest, TheScreenChangingMovesOnlyAnAttachedPanel)
{
    host.item = QRectF(700, 0, 80, 22);
    attachment.reposition();
    // The item's centre is now 740, and 740 - 200 = 540 fits on the screen, so no offset is
    // needed.
    EXPECT_EQ(host.frame().topLeft(), QPointF(540, 22));
    EXPECT_DOUBLE_EQ(attachment.xOffset(), 0);
    attachment.setAttachedToMenuBar(false);
    const QRectF detached = host.frame();
    host.item = QRectF(100, 0, 80, 22);
    attachment.reposition();
    EXPECT_EQ(host.frame(), detached);
}

TEST_F(MenuBarPanelAttachmentTest, LiveResizeIsSymmetricOnlyWhileAttached)
{
    attachment.liveResizeStarted(1420);  // right of the centre: the right edge
    // The right edge went out by 40, so the left edge goes out by 40 too: 1029 - 40 = 989 and 400
    // + 80 = 480. The centre stays at 1229.
    EXPECT_EQ(attachment.liveResizeFrame(QRectF(1029, 22, 440, 311), 1469), QRectF(989, 22, 480, 311));
    attachment.windowMoved();
    EXPECT_EQ(host.frame().topLeft(), QPointF(1029, 22)) << "moves during a live resize are not snapped";
    attachment.liveResizeEnded();

    attachment.setAttachedToMenuBar(false);
    attachment.liveResizeStarted(1420);
    const QRectF proposed(1029, 57, 440, 300);
    // With no item to stay centred under, the proposed frame comes back untouched and only the
    // dragged edge moves.
    EXPECT_EQ(attachment.liveResizeFrame(proposed, 1469), proposed);
}
