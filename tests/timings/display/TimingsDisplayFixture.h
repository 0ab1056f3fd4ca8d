// The timings display on the fixture's store (TimingsFixture), in a host of plain
// containers of the display column's size, with an undo manager on the context and the
// sounds counted. The display is made as the composition root makes it.
#pragma once

#include "TimingsFixture.h"

#include "timings/display/HVTimedEntriesTableViewController.h"
#include "timings/row/HVTimedEntriesTableCellView.h"
#include "timings/table/HVTimedEntriesTableView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "model/timings/HVCDTiming.h"
#include "platform/NotificationCenter.h"
#include "platform/testing/CountingFeedback.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

class TimingsDisplayFixture : public TimingsFixture
{
protected:
    using Field = HVTimedEntriesTableCellView::Field;

    void SetUp() override
    {
        TimingsFixture::SetUp();
        Feedback::setShared(&feedback);
        context()->setUndoManager(&undo);
        delegate.mainContext = context();
        app.mainContext = context();
        ASSERT_TRUE(context()->save());
        undo.removeAllActions();
        window.resize(620, 560);
        container = new QWidget(&window);
        container->setGeometry(0, 37, 620, 486);
        titleBar = new QWidget(&window);
        titleBar->setGeometry(0, 0, 620, 37);
        bottomBar = new QWidget(&window);
        bottomBar->setGeometry(0, 523, 620, 37);
        NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::ShowLogo, nullptr,
                                                        [this](const Notification& n) {
                                                            logo.append(n.userInfo.isEmpty() ? "show" : "show search");
                                                        });
        NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::HideLogo, nullptr,
                                                        [this](const Notification&) { logo.append("hide"); });
    }
    void TearDown() override
    {
        display.reset();
        context()->setUndoManager(nullptr);
        Feedback::setShared(nullptr);
        TimingsFixture::TearDown();
    }

    void makeDisplay()
    {
        display = std::make_unique<HVTimedEntriesTableViewController>(context(), DataDisplayHost{container, titleBar, bottomBar},
                                                                      nullptr);
        window.show();
        scheduler().runDue();
        settle();
    }
    // Lets the entity switch, the reload's 0.1 s and the hint's next turn pass.
    void settle()
    {
        scheduler().runDue();
        clock().advance(0.2);
        scheduler().runDue();
        QCoreApplication::processEvents();
    }

    HVTimedEntriesTableView* table() const { return display->tableView(); }
    // The timings a fresh reader of the store sees.
    qsizetype storedTimings()
    {
        auto fresh = freshContext();
        return HVCDTiming::numberOfTimings_inContext(fresh.get());
    }
    HVTimedEntriesTableCellView* cell(int row) const
    {
        return qobject_cast<HVTimedEntriesTableCellView*>(table()->viewAtRow(row, true));
    }
    // A point in the viewport over a control of a row's cell.
    QPoint over(int, QWidget* control) const
    {
        return control->mapTo(table()->viewport(), control->rect().center());
    }
    // A point in the viewport over a painted field of a row.
    QPoint over(int row, HVTimedEntriesTableCellView::Field field) const
    {
        const QRect r = cell(row)->fieldRect(field);
        return cell(row)->mapTo(table()->viewport(), r.center());
    }
    void click(int row, QWidget* control, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, over(row, control));
    }
    void click(int row, HVTimedEntriesTableCellView::Field field, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, over(row, field));
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
    {
        QTest::keyClick(table(), Qt::Key(k), modifiers);
        Q_UNUSED(text);
    }

    CountingFeedback feedback;
    GroupUndoManager undo{&scheduler()};
    QWidget window;
    QWidget* container = nullptr;
    QWidget* titleBar = nullptr;
    QWidget* bottomBar = nullptr;
    QObject observer;
    QStringList logo;
    std::unique_ptr<HVTimedEntriesTableViewController> display;
};
