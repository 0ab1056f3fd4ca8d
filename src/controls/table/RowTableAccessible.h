// What assistive technology sees of a RowTableView: its content is a list whose items are
// the live row widgets in row order (rows recycled while scrolling keep their order), each
// with the row's cell and controls inside. Installed once, by the first table made.
#pragma once

class RowTableAccessible
{
public:
    RowTableAccessible() = delete;

    // Installs the accessibility factory of the tables' content and rows (once).
    static void install();
};
