/*
 * Finds a table's optional panel services by a run-time cast.
 */
#include "menubar/table/MenuBarTableServices.h"

#include "controls/table/RowTableView.h"

MenuBarTableServices* MenuBarTableServices::of(RowTableView* table)
{
    // A null table gives nullptr too; the cast needs RowTableView's full definition.
    return dynamic_cast<MenuBarTableServices*>(table);
}
