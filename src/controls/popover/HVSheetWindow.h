// A window for sheets: a window-modal dialog over its parent window that takes the keyboard
// even when it has no title bar (the preferences' progress and result sheet). Main thread
// only.
#pragma once

#include <QDialog>

class HVSheetWindow : public QDialog
{
    Q_OBJECT
public:
    // `parent` is the window the sheet belongs to; without a title bar when `frameless`.
    explicit HVSheetWindow(QWidget* parent, bool frameless = false);
};
