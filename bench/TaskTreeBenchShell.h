// The main window of the tree benchmarks, offscreen on a delegate opened on the shared
// benchmark store: shown at 1200 × 1000, its tree loaded (the fade finished) and scrolled
// to the top.
#pragma once

#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/chrome/HVMainWindowController.h"
#include "mainwindow/chrome/HVWindow.h"

#include <QCoreApplication>
#include <QPoint>

namespace ModelBench {

struct BenchTree
{
    HVMainWindowController controller;
    HVDataSelectionTableView* table = controller.dataSelectionTableView();
    HVDataSelectionTableViewDelegate* rows = controller.dataSelectionDelegate();

    explicit BenchTree(AppDelegate& delegate) : controller(delegate)
    {
        controller.window()->resize(1200, 1000);
        controller.showWindow();
        sharedStore().clock().advance(0.3);
        controller.dataSelectionController()->finishAnimations();
        QCoreApplication::processEvents();
        scrollToTop();
    }
    void scrollToTop()
    {
        table->scrollToPoint(QPoint(0, 0));
        QCoreApplication::processEvents();
    }
};

} // namespace ModelBench
