// The menu-bar panel on a real X server (Debian's Xvfb), made as the application makes it
// (the status item's and the panel's factories): a real click on the status item's strip
// (xdotool) opens the panel under it; typing narrows the listed tasks; Escape closes it.
// On an empty store, Ctrl+N and a typed name three times make three tiers, each row showing
// its new name and the store holding the names and parents. Screenshots go to the build
// folder's test-artifacts/.
#include "PanelRealXSupport.h"

#include "platform/AppPaths.h"

#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "menubar/statusitem/StatusItemFactory.h"
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"
#include "util/colours/HVColorManager.h"
#include "model/timings/HVCDTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include <sqlite3.h>
#include <cmath>
#include "support/TestPaths.h"

namespace {

TEST(MenuBarPanelOnRealX, AClickOnTheStripOpensThePanelTypingNarrowsEscapeCloses)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MenuBarPanelOnRealXChild.DISABLED_OpensNarrowsCloses")));
}

TEST(MenuBarPanelOnRealX, CtrlNAndATypedNameThreeTimesMakeThreeTiersThatShowTheirNames)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MenuBarPanelOnRealXChild.DISABLED_AddsThreeTiersByKeys")));
}

TEST(MenuBarPanelOnRealX, EveryTimeStandsWholeInItsColumnInTheDesktopsType)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("MenuBarPanelOnRealXChild.DISABLED_TimesStandWhole")));
}

// The child: real fonts, the real strip, the real panel; the manual clock moves while it
// waits, so that the panel's delayed steps and the postponed search run.
class MenuBarPanelOnRealXChild : public PanelOnRealXFixture
{
protected:
    void makeFiveTasks()
    {
        for (const char* name : {"Quarterly report", "Groceries", "Garden", "Reading", "Writing"})
            makeTask(QString::fromUtf8(name));
        save();
    }
    static bool press(const QString& keys) { return XvfbSession::xdotool({QStringLiteral("key"), keys}); }
    static bool type(const QString& text)
    {
        return XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    // The strip and the panel as the application makes them; a real click beside the strip's
    // clock opens the panel under the strip, active.
    void openPanelByClickingTheStrip(int rows)
    {
        ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this display has no tray";
        statusItem = makeStatusItemController(*delegate);
        delegate->setMenubarController(statusItem.get());
        strip = dynamic_cast<StatusItemStripPresenter*>(statusItem->presenter());
        ASSERT_TRUE(strip) << "without a tray the strip shows";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip, hvtest::kRealXPatienceMs));

        ASSERT_TRUE(makePanel(rows));

        const QRect frame = strip->frameGeometry();
        ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(frame.right() - 5),
                                          QString::number(frame.center().y()), QStringLiteral("click"),
                                          QStringLiteral("1")}))
            << "xdotool failed; install the xdotool package (scripts/setup.sh)";
        ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->isActiveWindow(); }))
            << "the panel did not open (or took no focus)";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, hvtest::kRealXPatienceMs));
    }
    // The screen around the strip and the panel, kept under test-artifacts/ as `fileName`.
    QImage keepScreenshot(const QString& fileName)
    {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect shot = strip->frameGeometry().united(window->frameGeometry()).adjusted(-4, -4, 4, 4) & screen.rect();
        const QString artifacts = hvtest::artifactsDir();
        EXPECT_TRUE(screen.copy(shot).save(artifacts + QLatin1Char('/') + fileName));
        return screen;
    }
    QString shownName(int row) const
    {
        auto* cell = dynamic_cast<HVMenuBarTableCellView*>(table->viewAtRow(row, false));
        return cell && cell->taskNameTextField() ? cell->taskNameTextField()->text() : QStringLiteral("<no cell>");
    }
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < table->numberOfTaskRows(); ++row)
            names << table->taskAtRow(row)->taskName();
        names.sort();
        return names;
    }

    StatusItemStripPresenter* strip = nullptr;
};

// The names and parents the store file holds, one "name < parent name" line each, read
// through SQLite itself (not through the application's context).
QStringList storedTasks(const QString& path)
{
    QStringList lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("<the store could not be opened>")};
    }
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT t.taskName, p.taskName FROM ZHVCDTask t LEFT JOIN ZHVCDTask p ON p.Z_PK = t.parentTask "
                      "ORDER BY t.Z_PK";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        lines << QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto text = [statement](int column) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                return value ? QString::fromUtf8(value) : QString();
            };
            lines << (text(1).isEmpty() ? text(0) : text(0) + QStringLiteral(" < ") + text(1));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return lines;
}

TEST_F(MenuBarPanelOnRealXChild, DISABLED_OpensNarrowsCloses)
{
    makeFiveTasks();
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    openPanelByClickingTheStrip(5);
    const QRect frame = strip->frameGeometry();
    const QRect panelFrame = window->frameGeometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panelFrame.top(), frame.bottom() + 1) << "it hangs from the strip's bottom edge";
    EXPECT_TRUE(available.contains(panelFrame));
    EXPECT_LE(panelFrame.right(), available.right() - 10) << "11 points inside the screen's right edge";
    EXPECT_EQ(listed().size(), 5);

    // Typing goes to the search field and narrows the list.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("gro")}));
    ASSERT_TRUE(waitUntil([&] { return content->searchField()->text() == QStringLiteral("gro"); }))
        << "typed: " << content->searchField()->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return listed() == QStringList{QStringLiteral("Groceries")}; }))
        << listed().join(QLatin1Char(',')).toStdString();

    // The panel's dark background in the bottom bar's middle; beside the arrow at its top
    // what lay there before the panel opened (no opaque band); the arrow itself, under the
    // strip's clock side, in the panel's colour. The screen is read once the narrowed list
    // has drawn.
    const QColor dark = HVColorManager::sharedColorManager().menuBarBackground();
    hvtest::grabScreenWhen([&](const QImage& shown) {
        return shown.pixelColor(panelFrame.center().x(), panelFrame.bottom() - 3).rgb() == dark.rgb();
    });
    const QImage screen = hvtest::grabSettledScreen(panelFrame);
    const QRect shot = frame.united(panelFrame).adjusted(-4, -4, 4, 4) & screen.rect();
    const QString artifacts = hvtest::artifactsDir();
    EXPECT_TRUE(screen.copy(shot).save(artifacts + QStringLiteral("/menubar-panel-real-x.png")));
    const QColor background = screen.pixelColor(panelFrame.center().x(), panelFrame.bottom() - 3);
    EXPECT_EQ(background.rgb(), dark.rgb()) << background.name().toStdString();
    for (const QPoint beside : {panelFrame.topLeft() + QPoint(3, 3), panelFrame.topRight() + QPoint(-3, 5)}) {
        const QColor shown = screen.pixelColor(beside);
        EXPECT_EQ(shown.rgb(), before.pixelColor(beside).rgb()) << shown.name().toStdString();
    }
    const auto arrow = window->arrowRect();
    ASSERT_TRUE(arrow.has_value()) << "the strip's place is known";
    const QColor inArrow = screen.pixelColor(panelFrame.topLeft() + QPoint(int(arrow->center().x()), 8));
    EXPECT_EQ(inArrow.rgb(), dark.rgb()) << inArrow.name().toStdString();

    // Escape closes it.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); })) << "Escape did not close the panel";
}

// Ctrl+N on a selected leaf adds a subtask, so three rounds make three tiers. The name is
// typed right after Ctrl+N, as a quick typist does, before the new row's editor opens. Each
// row shows the name typed into it once Return ends its edit, also the last one, which no
// later command reloads.
TEST_F(MenuBarPanelOnRealXChild, DISABLED_AddsThreeTiersByKeys)
{
    openPanelByClickingTheStrip(0);
    const QStringList names{QStringLiteral("Write report"), QStringLiteral("Email Bob"), QStringLiteral("Garden")};
    for (int tier = 0; tier < names.size(); ++tier) {
        ASSERT_TRUE(press(QStringLiteral("ctrl+n")));
        ASSERT_TRUE(type(names.at(tier)));
        ASSERT_TRUE(press(QStringLiteral("Return")));
        ASSERT_TRUE(waitUntil([&] {
            return table->numberOfTaskRows() == tier + 1 && table->taskAtRow(tier)->taskName() == names.at(tier);
        })) << "tier " << tier + 1 << ": waited for a new row named " << names.at(tier).toStdString() << "; "
            << table->numberOfTaskRows() << " rows, search field \"" << content->searchField()->text().toStdString()
            << "\"";
        EXPECT_TRUE(waitUntil([&] { return shownName(tier) == names.at(tier); }))
            << "tier " << tier + 1 << " after its Return: waited for the row to show its name, it shows "
            << shownName(tier).toStdString();
        EXPECT_TRUE(content->searchField()->text().isEmpty()) << "typed into the search";
    }
    ASSERT_EQ(table->numberOfTaskRows(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table->taskAtRow(row)->taskName().toStdString(), names.at(row).toStdString());
        EXPECT_EQ(shownName(row).toStdString(), names.at(row).toStdString()) << "row " << row;
        EXPECT_EQ(table->taskAtRow(row)->numberOfAncestorTiers(), row);
    }
    keepScreenshot(QStringLiteral("menubar-panel-three-tiers-real-x.png"));
    const QString stored = QStringLiteral("Write report|Email Bob < Write report|Garden < Email Bob");
    EXPECT_TRUE(waitUntil([&] { return storedTasks(AppPaths::storePath()).join(QLatin1Char('|')) == stored; }))
        << "waited for the store to hold " << stored.toStdString() << "; it holds "
        << storedTasks(AppPaths::storePath()).join(QLatin1Char('|')).toStdString();
}

// Totals of two-digit hours at the panel's default width, in the desktop's own type: each
// figure is drawn whole inside its column (its measured width within the label, and no
// text on the label's edge columns of the screen), never cut at an end.
TEST_F(MenuBarPanelOnRealXChild, DISABLED_TimesStandWhole)
{
    const std::pair<const char*, double> tasks[] = {
        {"Review mockups", 84 * 3600 + 15 * 60}, {"Backend", 96 * 3600 + 17 * 60}, {"Book chapter", 60 * 3600 + 58 * 60},
        {"Blog posts", 30 * 3600 + 30 * 60},     {"Admin", 23 * 3600 + 15 * 60},   {"Reading", 61 * 3600}};
    const Date today = appTestDate(2017, 3, 15, 8);
    for (const auto& [name, seconds] : tasks) {
        HVCDTask* task = makeTask(QString::fromUtf8(name));
        // In runs of at most ten hours, one a day before today.
        const int runs = int(std::ceil(seconds / 36000));
        for (int day = 1; day <= runs; ++day) {
            const Date start = today.addingTimeInterval(-86400.0 * day);
            HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(seconds / runs), task,
                                                          QString(), 0, QString(), context());
        }
    }
    save();
    openPanelByClickingTheStrip(6);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] {
        for (int row = 0; row < 6; ++row) {
            auto* cell = dynamic_cast<HVMenuBarTableCellView*>(table->viewAtRow(row, false));
            if (!cell || !cell->totalDuration() || cell->totalDuration()->text().isEmpty())
                return false;
        }
        return true;
    })) << "the overall totals did not come";
    hvtest::grabSettledScreen(window->frameGeometry());
    const QImage screen = keepScreenshot(QStringLiteral("menubar-panel-totals-real-x.png"));
    QStringList shown;
    for (int row = 0; row < 6; ++row) {
        auto* cell = dynamic_cast<HVMenuBarTableCellView*>(table->viewAtRow(row, false));
        ASSERT_TRUE(cell);
        for (QLabel* label : {cell->customDuration(), cell->totalDuration()}) {
            ASSERT_TRUE(label);
            shown << label->text();
            const double width = QFontMetricsF(label->font()).horizontalAdvance(label->text());
            EXPECT_LE(width, label->width()) << label->text().toStdString() << " in a column " << label->width() << " wide";
            const QRect frame(label->mapToGlobal(QPoint(0, 0)), label->size());
            QRect ink;
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                for (int x = frame.left(); x <= frame.right(); ++x)
                    if (qGray(screen.pixel(x, y)) < 140)
                        ink = ink.united(QRect(x, y, 1, 1));
            ASSERT_FALSE(ink.isEmpty()) << label->text().toStdString() << ": nothing drawn";
            EXPECT_GT(ink.left(), frame.left()) << label->text().toStdString() << " is cut at its left end";
            EXPECT_LT(ink.right(), frame.right()) << label->text().toStdString() << " is cut at its right end";
        }
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("84h 15m"))) << shown.join(QStringLiteral(", ")).toStdString();
}

} // namespace
