/*
 * Finds the menu bar side of a table by run-time type.
 */
#include "menubar/MenuBarTableServices.h"

#include "controls/RowTableView.h"

MenuBarTableServices* MenuBarTableServices::of(RowTableView* table)
{
    return dynamic_cast<MenuBarTableServices*>(table);
}
