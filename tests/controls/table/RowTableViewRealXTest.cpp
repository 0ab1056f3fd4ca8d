// The shared table view on a real X server with real X input (xdotool): a click selects a
// row, a row dragged within the table is dropped "on" another row with the proposals the
// table computed (the drag's source is the table itself, as the X server reports it), a
// drag from another widget is refused, and a screenshot is saved under the build folder's
// test-artifacts/ for a person to look at.
#include "DemoRowDelegate.h"
#include "support/RealDragSupport.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include "support/TestPaths.h"

namespace {

template<typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = hvtest::kRealXPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return done();
}

// A label that starts a drag of the table's own type when pressed and moved.
class ForeignDragSource : public QLabel
{
public:
    using QLabel::QLabel;
    bool dragFinished = false;

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_press.x() < 0 || (event->position().toPoint() - m_press).manhattanLength() < 10)
            return;
        m_press = QPoint(-1, -1);
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(kDemoType, RowTableView::encodeRowIndexes({0}));
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction | Qt::CopyAction);
        dragFinished = true;
    }

private:
    QPoint m_press{-1, -1};
};

TEST(RowTableViewOnRealX, ClickDragAndLook)
{
    XvfbSession session(QStringLiteral("640x480x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("RowTableViewOnRealXChild.DISABLED_ClickDragAndLook")));
}

TEST(RowTableViewOnRealXChild, DISABLED_ClickDragAndLook)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    DemoRowDelegate delegate(12);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Rows"));
    window.setGeometry(20, 20, 300, 360);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* table = new RowTableView(&window);
    table->registerForDraggedTypes({kDemoType});
    table->setDelegate(&delegate);
    QObject::connect(table, &RowTableView::selectionDidChange, [table] {
        QList<int> rows;
        for (int row = 0; row < table->numberOfRows(); ++row)
            rows.append(row);
        table->reloadRows(rows);
    });
    auto* source = new ForeignDragSource(QStringLiteral("Drag me onto the rows"), &window);
    source->setFixedHeight(40);
    layout->addWidget(table);
    layout->addWidget(source);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));
    hvtest::grabSettledScreen(window.frameGeometry());

    auto onScreen = [table](int row, int dy = 0) {
        const QRect rect = table->rectOfRow(row);
        return table->viewport()->mapToGlobal(table->mapFromContent(QPoint(60, rect.center().y() + dy)));
    };

    // A real click selects row 2.
    const QPoint click = onScreen(2);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(click.x()), QString::number(click.y()),
                                 QStringLiteral("click"), QStringLiteral("1")}),
              0)
        << "xdotool is missing; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(waitUntil([&] { return table->selectedRow() == 2; })) << "selected: " << table->selectedRow();

    // Row 0 dragged onto the middle of row 4 (26 high from y 124): the table's own drag.
    // The button is released once the table has proposed the drop onto row 4.
    RealDrag drag(onScreen(0), onScreen(4), [&] { return delegate.proposals.contains(DropProposal{4, DropPosition::On}); });
    ASSERT_TRUE(drag.start()) << "xdotool is missing; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(waitUntil([&] { return drag.finished() && !delegate.drops.isEmpty() && !delegate.ended.isEmpty(); },
                          hvtest::kRealXPatienceMs * 2))
        << "waited for the drop onto row 4: " << drag.error().toStdString() << "; proposals: " << delegate.proposals.size()
        << ", drops: " << delegate.drops.size();
    EXPECT_EQ(drag.error(), QString());
    EXPECT_EQ(delegate.written, QList<int>{0});
    EXPECT_EQ(delegate.drops, QList<DropProposal>{(DropProposal{4, DropPosition::On})});
    EXPECT_TRUE(delegate.proposals.contains(DropProposal{4, DropPosition::On}));
    EXPECT_EQ(delegate.ended, QList<DropOperation>{DropOperation::Move});
    const qsizetype proposalsOfOwnDrag = delegate.proposals.size();

    // Mark the drop target with an overlay, as the lists do, and look.
    auto* marker = new QWidget;
    marker->setAutoFillBackground(true);
    marker->setBackgroundRole(QPalette::Window);
    QPalette palette = marker->palette();
    palette.setColor(QPalette::Window, QColor(30, 200, 60));
    marker->setPalette(palette);
    table->addOverlay(marker, QRect(0, table->rectOfRow(4).top() + 8, 24, 10));
    // Once the overlay shows in its green.
    const QImage shot = hvtest::grabScreenWhen([&](const QImage& shown) {
        return shown.pixelColor(marker->mapToGlobal(marker->rect().center()) - window.screen()->geometry().topLeft()) ==
               QColor(30, 200, 60);
    });
    const QString folder = hvtest::artifactsDir();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/rowtableview-realx.png")));
    const auto pixel = [&](QPoint global) { return shot.pixelColor(global - window.screen()->geometry().topLeft()); };
    EXPECT_EQ(table->selectedRow(), 0) << "the press that started the drag selected the dragged row";
    EXPECT_EQ(pixel(onScreen(0, -8) + QPoint(150, 0)), kSelectedRowColor) << "the selected row";
    EXPECT_EQ(pixel(onScreen(2, -8) + QPoint(150, 0)), kCellColor) << "an unselected row";
    EXPECT_EQ(pixel(table->viewport()->mapToGlobal(table->mapFromContent(QPoint(10, table->rectOfRow(4).top() + 12)))),
              QColor(30, 200, 60))
        << "the overlay over row 4";

    // A drag of the same type from the label below is refused by the table.
    const QPoint labelPoint = source->mapToGlobal(QPoint(40, 20));
    RealDrag foreign(labelPoint, onScreen(3));
    ASSERT_TRUE(foreign.start());
    ASSERT_TRUE(waitUntil([&] { return foreign.finished() && source->dragFinished; }, hvtest::kRealXPatienceMs * 2))
        << "waited for the label's drag to end: " << foreign.error().toStdString();
    EXPECT_EQ(delegate.proposals.size(), proposalsOfOwnDrag) << "no proposal for another source";
    EXPECT_EQ(delegate.drops.size(), 1) << "no drop from another source";
}

} // namespace
