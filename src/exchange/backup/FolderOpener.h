// Shows a folder in a file manager, for the backup pane (DesktopFolderOpener is the
// desktop's; tests give their own). Main thread only.
#pragma once

#include <QString>

class FolderOpener
{
public:
    virtual ~FolderOpener() = default;
    // Opens the folder (its contents in a file manager window).
    virtual void openFolder(const QString& path) = 0;
    // Shows the folder selected in its parent.
    virtual void revealFolder(const QString& path) = 0;
};
