// One data display of the main window while it is shown (the timings table and the pie,
// bar and line charts implement it in their folders; tests use fakes), with where it puts
// itself (DataDisplayHost, the plain data the main window hands it). The composition root
// hands the displays to the main window through the factories of app/interfaces/ViewFactories.h; a
// factory left empty means the display does not exist yet (an empty display column).
// Main thread only.
#pragma once

#include <QColor>

class ExportControllerInterface;
class QWidget;

// Where a display puts itself: its view goes into `container` (the main window pins it to
// the container's edges), its title-bar controls into `titleBarView` and its bottom bar
// into `bottomBarContainer`.
//
// What lies under the container: the window's fill in one opaque colour (`underlay`;
// invalid when it is no such fill), with the column's dashed frame over it (the container
// draws HVDataDisplayOverlayView's outline), except in its lowest `underlayBottomInset`
// points, where other chrome lies under it. A display that paints what lies under a view
// of its own (a chart's growth frames) paints exactly that there.
struct DataDisplayHost
{
    QWidget* container = nullptr;
    QWidget* titleBarView = nullptr;
    QWidget* bottomBarContainer = nullptr;
    QColor underlay = QColor();
    int underlayBottomInset = 0;
};

// One data display while it is shown. The main window makes it when the display is chosen
// and drops it when another one is chosen or the column is hidden.
//
// Its widgets are children of the host's widgets, which may delete them before the display
// itself goes (the column removes every view it does not own when it switches): a display
// holds its widgets by guarded pointers and deletes only those still alive. It posts
// "HideLogo" / "ShowLogo" by whether it has data, "MakeSidebarFirstResponder" from its key
// handling, "FirstResponderChanged" {"Sender": 3} when its view takes the focus, and takes
// the focus on "MakeDataDisplayFirstResponder".
class DataDisplayInterface
{
public:
    virtual ~DataDisplayInterface() = default;
    // The view placed into the host's container; nullptr once it was deleted.
    virtual QWidget* view() const = 0;
    // The display's add-timing button (the main menu copies its enabled state); may be null.
    virtual QWidget* addTimingButton() const { return nullptr; }
    // The display's export controller; may be null (the export button then does nothing).
    virtual ExportControllerInterface* exportActionTarget() const { return nullptr; }
    // Ends (commits) an edit open in the display's own controls, before a quit's or a
    // timer stop's save.
    virtual void endInPlaceEditing() {}
    // The timings table lets go of its views and takes its buttons off the bottom bar (the others need not).
    virtual void releaseHostingView() {}
    // A stand-in for a display not built yet: the main menu's items of the display then
    // report their view as missing.
    virtual bool isPlaceholder() const { return false; }
};
