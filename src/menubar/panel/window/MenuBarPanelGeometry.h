// The numbers of the menu-bar panel as pure functions: where the attached panel hangs,
// how it grows and shrinks when it attaches and detaches, when a moved panel snaps back,
// how an attached panel resizes on both sides at once, the panel table's click zones and
// column widths, its highlight and paging, and the anchor of the gear menu.
//
// Coordinates are Qt's global screen coordinates (y grows downwards), in device-independent
// pixels (points). The attached window is 11 points taller than its content (room for the
// arrow at its top; 43 for the add-note panel). No widget here: the panel window and the
// table call these and apply the results.
//
// The structs here are these functions' plain results and stay with them.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace MenuBarPanelGeometry {

// ---- Identifiers of the panels that share the window class ------------------------------------
inline const QString kMainPanel = QStringLiteral("mmain");
inline const QString kNotePanel = QStringLiteral("note");

// ---- The window ----------------------------------------------------------------------------------
constexpr double kArrowRoom = 11;      // the attached window's extra height (arrow)
constexpr double kNoteArrowRoom = 43;  // the same for the add-note panel
constexpr double kRightMargin = 11;    // an attached panel keeps its right edge this far inside
constexpr double kSnapDistance = 25;
constexpr double kDetachDrop = 10;     // a detached panel moves down snapDistance + this
constexpr double kMinimumWidth = 400;
constexpr double kMaximumLiveWidth = 700;
constexpr double kMinimumLiveHeight = 166;
constexpr double kMaximumLiveHeight = 2000;
// The status bar's thickness (the strip's height): the part of a dropped panel kept visible.
constexpr double kStatusBarThickness = 22;

// The extra height of an attached panel with this identifier.
double arrowRoom(const QString& identifier);

struct AttachedPlacement
{
    QPointF origin;   // the window's top-left corner
    double xOffset;   // how far left of centred the panel sits (negative: right of centred)
};

// The attached panel's place: centred under `anchor` (the status item's frame, or a small
// rectangle at the pointer), its top edge at the anchor's bottom edge, moved left so that
// its right edge stays kRightMargin inside `area` (the available geometry of the screen
// that holds the anchor) and never left of the area. Where the area has no room below the
// anchor (a panel at the screen's bottom) it hangs above the anchor instead; it never
// leaves the area at the top.
AttachedPlacement attachedPlacement(const QRectF& anchor, const QSizeF& panel, const QRectF& area);

// The frame after attaching (true) or detaching: the height grows or shrinks by the
// panel's arrow room, the top edge stays.
QRectF frameAfterAttaching(const QRectF& frame, bool attached, const QString& identifier);

// The smallest size of the panel in either state; std::nullopt for panels that keep their own.
std::optional<QSizeF> minimumSize(const QString& identifier, bool attached);

// A moved panel (its frame now) is farther than `snapDistance` from its attached place
// (its top centre from the attached top centre): it detaches, or stays detached.
bool isBeyondSnapDistance(const QRectF& frame, const AttachedPlacement& attached, double snapDistance);

// A drag of the panel's background: the new origin for the pointer at `mouse` when the drag
// began at `startMouse` with the frame's origin at `startOrigin`. An attached panel can only
// be pulled down: a move that would put it above `currentOrigin` is dropped (std::nullopt).
std::optional<QPointF> draggedOrigin(QPointF startOrigin, QPointF startMouse, QPointF mouse, bool attached,
                                     QPointF currentOrigin);

// After a drag ends: a panel whose top lies too low in `area` (less than kArrowRoom plus the
// status bar's thickness above the area's bottom) is pulled up so that this much of it stays
// reachable; otherwise its origin stays.
QPointF originAfterDrop(const QRectF& frame, const QRectF& area);

// One step of the live resize of an attached panel: both sides move, the width stays
// within 400 and 700 points, the top edge stays. `start` is the frame when the resize
// began, `rightEdge` whether the right edge is dragged, `mouseX` the pointer, `proposed` the
// frame a plain resize would give. std::nullopt: nothing changes (the same frame, or a
// height outside 166 to 2000).
std::optional<QRectF> attachedLiveResizeFrame(const QRectF& start, bool rightEdge, double mouseX,
                                              const QRectF& proposed);

// The offset of the total-time container from the centre: 15 when there is room for it
// (r >= 213), -4 when there is little (r <= 188), r - 194 between, with r the content's
// width less the container's first item's width less 30.
double totalTimeContainerOffset(double contentWidth, double firstItemWidth);

// ---- The panel table ------------------------------------------------------------------------------
constexpr int kTaskRowHeight = 36;

// Widths of the duration columns by the table's width (the panel's, 400 at least).
struct DurationColumns
{
    int periodWidth;
    int totalWidth;
    // The duration text switches to hours alone from 100 hours on (from 1000 when false).
    bool hoursFrom100;
    bool operator==(const DurationColumns&) const = default;
};
DurationColumns durationColumns(double tableWidth);
// The duration text of a column for `seconds`.
QString durationText(const DurationColumns& columns, double seconds);

// Where a click in the table lands, by x (table coordinates) and the table's width.
enum class ClickZone {
    Name,         // the name area (selection, double click)
    PeriodStrip,  // the period column: a click cycles today, week, month, year
    Total,        // right of it: the inherited handling
};
ClickZone clickZone(double x, double tableWidth);

// The highlight over a row and its two neighbours: (0, row*36 - 36, width, 108).
QRectF highlightFrame(int row, double tableWidth);

// The y to scroll to for a page up or down from the visible rectangle `visible` (content
// coordinates): up by its height plus a row, down by its height less a row.
double pageUpY(const QRectF& visible);
double pageDownY(const QRectF& visible);

// The drag image's width for a cell `width` wide: raised to an even number (+1 when odd,
// +2 when even).
int dragImageWidth(int width);
// The drag image's hot spot x: half the image's width less the press's x, rounded.
int dragImageOffsetX(int imageWidth, double pressX);

// A double click on a task row's name opens the task info popover instead of editing the
// name when the name is raised (its field's bottom more than 10 points above the cell's
// bottom, leaving room for a description line) and the click falls within the field's
// lowest 15 points and more than 60 points from its left. Rectangles in the cell's
// coordinates.
bool doubleClickOpensInfo(double cellHeight, const QRectF& nameField, QPointF click);

// ---- The gear menu --------------------------------------------------------------------------------
// How far right of the gear button's left edge the menu opens: 35 points when the button
// lies within 180 points of the screen's right end, else 0.
double gearMenuShift(double screenRight, double buttonScreenX);

} // namespace MenuBarPanelGeometry
