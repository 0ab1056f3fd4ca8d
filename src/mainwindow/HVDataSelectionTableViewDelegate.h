// The rows of the task tree: one per arranged task of the tree's array controller, in
// display order, then one footer row (none for an empty list). Task rows are 26 points
// high, the footer 15. A task row's cell (HVDataSelectionTableCellView) shows the task's
// name, its selection check box (HVTaskSelectionBoxState) and, while some task rounds and
// "HVDataSelectionHideRounding" is not set, its rounding indicator.
//
// The rows follow the tasks: when the main context reports changed tasks, the rows of
// those on screen are filled again (a rename, an undone rename).
//
// This is the plain form of the tree's rows; the tree's painted row backgrounds, the
// cells' colours, the colour button, disclosure, selection toggling, drag and drop and
// the popovers come with the tree's full delegate. Main thread only; the table, the array
// controller and the row model must outlive it or be unset.
#pragma once

#include "app/HVTasksArrayController.h"
#include "controls/RowTableDelegate.h"

#include <QObject>
#include <QPointer>

class AppDelegate;
class HVCDTask;
class HVDataSelectionTableCellView;
class HVDataSelectionTableRowModel;
class HVDataSelectionTableView;
class HVTasksArrayController;
class UserDefaults;

class HVDataSelectionTableViewDelegate : public QObject, public RowTableDelegate
{
    Q_OBJECT

public:
    static constexpr int kTaskRowHeight = 26;
    static constexpr int kFooterHeight = 15;
    enum Kind { TaskRow = 0, Footer = 1 };

    // `defaults`: the standard user defaults when nullptr.
    explicit HVDataSelectionTableViewDelegate(AppDelegate& app, UserDefaults* defaults = nullptr,
                                              QObject* parent = nullptr);
    ~HVDataSelectionTableViewDelegate() override;

    void setTableView(HVDataSelectionTableView* table);
    HVDataSelectionTableView* tableView() const { return m_table; }
    void setArrayController(HVTasksArrayController* controller);
    HVTasksArrayController* arrayController() const { return m_arrayController; }
    void setTableRowModel(HVDataSelectionTableRowModel* model) { m_rowModel = model; }
    HVDataSelectionTableRowModel* tableRowModel() const { return m_rowModel; }

    int numberOfTaskRows() const;
    // The task of a task row; nullptr for the footer and beyond.
    HVCDTask* taskAtRow(int row) const;

    // The selection check box of a row was clicked (the tree's full delegate toggles the
    // task's selection; the plain rows leave it).
    virtual void toggleSelectionOfTaskAtRowIndex(int row);
    // The settings strip's check box: stores whether the rounding column hides, reloads.
    void toggleShowRounding(bool shown);

    // ---- RowTableDelegate ----------------------------------------------------------------
    int numberOfRows(const RowTableView& table) const override;
    int heightOfRow(const RowTableView& table, int row) const override;
    int kindOfRow(const RowTableView& table, int row) const override;
    QWidget* makeCellWidget(RowTableView& table, int kind) override;
    void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) override;
    bool shouldSelectRow(RowTableView& table, int row) override;

private:
    void configureCell(HVDataSelectionTableCellView* cell, HVCDTask* task);
    void tasksChanged(const QList<HVCDTask*>& tasks);

    AppDelegate& m_app;
    UserDefaults* m_defaults;
    QPointer<HVDataSelectionTableView> m_table;
    QPointer<HVTasksArrayController> m_arrayController;
    HVDataSelectionTableRowModel* m_rowModel = nullptr;
};
