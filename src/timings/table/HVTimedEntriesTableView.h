// The timings table: a RowTableView in its extended selection mode, with the highlight (the
// marked control of the selected row: 0 none, 1 date, 2 start, 3 end, 4 duration) as a
// second cursor. Keys follow TimingsKeyMap; a click on a timing row marks the control under
// it (a click with one modifier only changes the selection). Every change of the highlight
// draws the selected row again.
//
// What the keys reach beyond the table goes through its delegate (deleting, the info
// popover) and through routes the display sets: the notes search (type-to-search and
// Ctrl+F) and the editing of the marked control. A route not set plays the refusal sound
// and logs once. Main thread only.
#pragma once

#include "controls/table/RowTableView.h"
#include "timings/data/TimingsKeyMap.h"

#include <functional>

class HVTimedEntriesTableViewDelegate;

class HVTimedEntriesTableView : public RowTableView
{
    Q_OBJECT

public:
    explicit HVTimedEntriesTableView(QWidget* parent = nullptr);

    int highlight() const { return m_highlight; }
    // Sets the highlight and draws the selected row again.
    void setHighlight(int highlight);

    void setTimingsDelegate(HVTimedEntriesTableViewDelegate* delegate);
    HVTimedEntriesTableViewDelegate* timingsDelegate() const { return m_timingsDelegate; }

    // The notes search: takes the focus and, when `typed` is not empty, the typed text.
    void setSearchRoute(std::function<void(const QString& typed)> route) { m_searchRoute = std::move(route); }
    // Opens the marked control of the selected row for editing.
    void setEditRoute(std::function<void(int row, int highlight)> route) { m_editRoute = std::move(route); }

    // The state the key map reads.
    TimingsKeyState keyState() const;
    // Carries out a key map's answer (public for the menu's named actions and tests).
    void perform(const TimingsKeyResult& result, QKeyEvent* event);

    // Draws the selected rows again.
    void redrawSelectedRows();

protected:
    void keyDown(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab is the table's own key (the highlight), not a move of the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void refuse(const char* what);
    int highlightForClickAt(int row, QPoint contentPoint);

    int m_highlight = 0;
    HVTimedEntriesTableViewDelegate* m_timingsDelegate = nullptr;
    std::function<void(const QString&)> m_searchRoute;
    std::function<void(int, int)> m_editRoute;
};
