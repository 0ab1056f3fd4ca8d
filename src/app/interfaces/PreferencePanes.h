// The panes of the preferences window that other folders build. The composition root fills
// this and hands it to the preferences window, which puts each pane into its toolbar's
// place when it builds its panes, and owns it from then on. Work a pane starts belongs to
// the composition root (made for the whole run), so closing the window never ends it.
// Main thread only.
#pragma once

#include <QWidget>

class SyncStatusSource;

#include <functional>
#include <memory>

struct PreferencePanes
{
    // The backup pane (pane 4, "Backup"), for the window `window`: its dialogs are
    // window-modal on it. Empty: no backup pane in this build.
    std::function<std::unique_ptr<QWidget>(QWidget* window)> backupPane;
    // The import pane (pane 5, "Import"): importing, restoring, clearing all data. Empty: no
    // import pane in this build.
    std::function<std::unique_ptr<QWidget>(QWidget* window)> importPane;
    // The Hotkeys pane (pane 1), recording the five global hot keys. Empty: a pane that says
    // they cannot be recorded in this build.
    std::function<std::unique_ptr<QWidget>(QWidget* window)> hotKeysPane;
    // What the Cloud Sync pane (pane 3) shows; not owned, made for the run. nullptr: the
    // window's own NoSyncEngine.
    const SyncStatusSource* syncStatus = nullptr;
    // The CSV pane (pane 6, "CSV"): importing timings from CSV files. Empty: no CSV pane in
    // this build.
    std::function<std::unique_ptr<QWidget>(QWidget* window)> csvPane;
};
