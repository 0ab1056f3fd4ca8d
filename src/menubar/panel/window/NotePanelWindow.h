// The add-note panel's window: an HVMenuBarPanel with the identifier "note" (its 43-point
// arrow room and minimum sizes come with the identifier) under the status item, seen by the
// add-note controller as an AddNotePanelWindow. Main thread only.
#pragma once

#include "app/interfaces/AddNotePanelWindow.h"

#include <functional>
#include <memory>

class StatusItemModel;

std::unique_ptr<AddNotePanelWindow> makeNotePanelWindow(QWidget* content, QSize contentSize,
                                                        AddNotePanelWindow::Delegate* delegate,
                                                        std::function<StatusItemModel*()> statusItem);
