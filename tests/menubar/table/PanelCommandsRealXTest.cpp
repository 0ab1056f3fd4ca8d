// The menu-bar panel's drag and drop and its delete alert on a real X server (Debian's
// Xvfb), with the panel made as the application makes it: a real drag (xdotool: press on a
// row, move onto another, release) shows the pointer's label beside the pointer while the
// drag runs and nests the task; deleting a task with archived subtasks asks in a real
// message box above the panel, and its "Cancel" (a real click) keeps the task and the panel.
// Screenshots of both go to the build folder's test-artifacts/.
#include "PanelRealXSupport.h"

#include "support/RealDragSupport.h"
#include "support/RealXWaits.h"

#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/keys/HVMenuBarTableCommands.h"
#include "menubar/table/HVMenuBarTableDragDrop.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "platform/widgets/QtAlerts.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include "support/TestPaths.h"

namespace {

TEST(PanelCommandsOnRealX, ARealDragShowsItsLabelAndNestsAndTheDeleteAlertShowsAboveThePanel)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(
        session.childTestPasses(QStringLiteral("PanelCommandsOnRealXChild.DISABLED_DragAndDeleteAlert"), {}, 90000));
}

class PlacedStrip : public FakePresenter
{
public:
    std::optional<QRect> itemGeometry() const override { return QRect(300, 0, 60, 22); }
};

// The child: real fonts, real message boxes, the real panel under a status item placed at
// the top of the screen; the manual clock moves while it waits.
class PanelCommandsOnRealXChild : public PanelOnRealXFixture
{
protected:
    ~PanelCommandsOnRealXChild() override { Alerts::setShared(&alerts); }
    void SetUp() override
    {
        PanelOnRealXFixture::SetUp();
        if (HasFatalFailure())
            return;
        Alerts::setShared(&messageBoxes);
        makeStatusItemWith([](StatusItemModel&) { return std::make_unique<PlacedStrip>(); });
        for (const char* name : {"Writing", "Reading", "Garden", "Groceries", "Quarterly report"}) {
            HVCDTask* task = makeTask(QString::fromUtf8(name));
            task->setIsVisibleInMenuBar(true);
        }
        HVCDTask* garden = taskNamed(QStringLiteral("Garden"));
        for (const char* name : {"Roses", "Hedge", "Pond"})
            makeTask(QString::fromUtf8(name), garden)->setIsArchived(true);
        save();
    }
    HVCDTask* taskNamed(const QString& name) const
    {
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(delegate->managedObjectContext()))
            if (task->taskName() == name)
                return task;
        return nullptr;
    }
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < table->numberOfTaskRows(); ++row)
            if (table->taskAtRow(row)->taskName() == name)
                return row;
        return -1;
    }
    // The middle of `row` on the screen.
    QPoint globalCentreOf(int row) const
    {
        const QRect rect = table->rectOfRow(row);
        return table->viewport()->mapToGlobal(QPoint(rect.center().x(), rect.center().y() - table->visibleRect().top()));
    }
    static QString number(int value) { return QString::number(value); }
    static bool saveShot(const QRect& area, const QString& file)
    {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QString artifacts = hvtest::artifactsDir();
        return screen.copy(area.adjusted(-6, -6, 6, 6) & screen.rect()).save(artifacts + QLatin1Char('/') + file);
    }

    QtAlerts messageBoxes;
};

TEST_F(PanelCommandsOnRealXChild, DISABLED_DragAndDeleteAlert)
{
    ASSERT_TRUE(makePanel(5));
    controller->openMainPanel();
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); })) << "the panel did not open";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, hvtest::kRealXPatienceMs));
    hvtest::grabSettledScreen(window->frameGeometry());

    // ---- A real drag of "Writing" onto "Reading" ------------------------------------------------
    HVCDTask* writing = taskNamed(QStringLiteral("Writing"));
    HVCDTask* reading = taskNamed(QStringLiteral("Reading"));
    const QPoint from = globalCentreOf(rowOf(QStringLiteral("Writing")));
    const QPoint to = globalCentreOf(rowOf(QStringLiteral("Reading")));
    HVMenuBarTableDragDrop& dragDrop = content->tableDelegate().dragDrop();
    // The label is looked at once the pointer is on Reading and the label has followed it;
    // the button is released after that look.
    DragLabelWatch watch([&] { return dragDrop.pointerLabel(); }, [&] { return dragDrop.pointerLabelText(); },
                         [&] { return window->frameGeometry(); }, QStringLiteral("panel-real-x-drag-label.png"),
                         [&] { return QCursor::pos() == to; },
                         [](QWidget* label) {
                             return QCursor::pos() - label->mapToGlobal(QPoint(0, 0)) ==
                                    HVMenuBarTableDragDrop::kLabelHotSpot;
                         });
    RealDrag drag(from, to, [&] { return watch.seen; });
    ASSERT_TRUE(drag.start()) << "xdotool is missing; install it (scripts/setup.sh)";
    EXPECT_TRUE(waitUntil([&] { return drag.finished() && writing->parentTask() == reading; },
                          hvtest::kRealXPatienceMs * 2))
        << "waited for the drop to nest Writing under Reading: " << drag.error().toStdString();
    watch.stop();
    EXPECT_EQ(drag.error(), QString());
    EXPECT_TRUE(watch.seen) << "the pointer's label never showed over Reading with its hot spot on the pointer; the "
                               "pointer lay at "
                            << watch.pointerInLabel.x() << "," << watch.pointerInLabel.y() << " in it";
    EXPECT_EQ(watch.labelText, QStringLiteral("Make subtask\n(Press Ctrl to merge)"));
    EXPECT_LT(watch.boxOnScreen.lightness(), 170) << "the label is hidden: " << watch.boxOnScreen.name().toStdString();
    EXPECT_FALSE(dragDrop.pointerLabelShown()) << "the label goes with the drag";
    EXPECT_FALSE(dragDrop.dropTargetShown());
    EXPECT_TRUE(window->isVisible());

    // ---- The delete alert above the panel ----------------------------------------------------------
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("Garden")) >= 0; }));
    table->selectRowIndexes({rowOf(QStringLiteral("Garden"))}, false);
    content->tableCommands().deleteTaskAndDescendants();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        box = window->findChild<QMessageBox*>();
        return box && box->isVisible();
    })) << "no alert";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box, hvtest::kRealXPatienceMs));
    hvtest::grabSettledScreen(box->frameGeometry());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Horavant"));
    EXPECT_EQ(box->text(), QStringLiteral("You are about to delete archived tasks"));
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("Deleting this task will also delete 3 archived")));
    EXPECT_TRUE(saveShot(window->frameGeometry().united(box->frameGeometry()),
                         QStringLiteral("panel-real-x-delete-alert.png")));
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(XvfbSession::clickAt(cancel->mapToGlobal(cancel->rect().center())));
    EXPECT_TRUE(waitUntil([&] { return window->findChild<QMessageBox*>() == nullptr; })) << "the alert stayed";
    EXPECT_NE(taskNamed(QStringLiteral("Garden")), nullptr) << "Cancel deleted the task";
    EXPECT_NE(taskNamed(QStringLiteral("Pond")), nullptr);
    EXPECT_TRUE(window->isVisible()) << "the panel closed behind its alert";
}

} // namespace
