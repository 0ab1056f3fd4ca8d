/*
 * Makes a window-modal dialog, with or without frame, that accepts keyboard focus.
 */
#include "controls/popover/HVSheetWindow.h"

HVSheetWindow::HVSheetWindow(QWidget* parent, bool frameless)
    : QDialog(parent, frameless ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog)
{
    setWindowModality(Qt::WindowModal);
    setFocusPolicy(Qt::StrongFocus);
}
