// What the main window takes from the data displays (the timings table and the pie, bar
// and line charts) and from the date range picker's column. The displays and the picker
// implement these in their own folders; the composition root hands them to the main window
// through the factories of app/ViewFactories.h, tests with fakes. A factory left empty
// means the view does not exist yet: the main window then runs without it (an empty
// display column, an empty date picker column). Main thread only.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The names the four displays are made by (the value stored in "HVSelectedDataDisplay" is
// the index into this list).
namespace DataDisplayResources {
inline const QString TimedEntries = QStringLiteral("TimedEntries");
inline const QString PieChart = QStringLiteral("PieChart");
inline const QString BarChart = QStringLiteral("BarChart");
inline const QString LineChart = QStringLiteral("LineChart");
inline const QStringList all{TimedEntries, PieChart, BarChart, LineChart};
} // namespace DataDisplayResources

// A display's export controller: the export button of the display column calls it.
class ExportControllerInterface
{
public:
    virtual ~ExportControllerInterface() = default;
    virtual void exportAction() = 0;
};

// Where a display puts itself: its view goes into `container` (the main window pins it to
// the container's edges), its title-bar controls into `titleBarView` and its bottom bar
// into `bottomBarContainer`.
struct DataDisplayHost
{
    QWidget* container = nullptr;
    QWidget* titleBarView = nullptr;
    QWidget* bottomBarContainer = nullptr;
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
    // The timings table lets go of its views and takes its buttons off the bottom bar (the others need not).
    virtual void releaseHostingView() {}
    // A stand-in for a display not built yet: the main menu's items of the display then
    // report their view as missing.
    virtual bool isPlaceholder() const { return false; }
};

// The date range picker in its column of the main window: its month table redraws after the
// picker's manager changed the all-selected flag. It observes "HideDataDisplay" and
// "ShowDataDisplay" itself.
class DatePickerViewInterface
{
public:
    virtual ~DatePickerViewInterface() = default;
    virtual void reloadData() = 0;
    virtual void reloadVisibleTileViews() = 0;
};
