// The sidebar's choice of data display, without widgets: which row a click, a key or an
// outside change of "HVSelectedDataDisplay" chooses, and whether it may choose now.
//
// Rows 0…3 (top to bottom) are the timings table, the pie, the bar and the line chart; −1
// before the first choice. While a choice is being built (`allowSelectButton` false) the
// sidebar ignores clicks, keys and outside changes: the row shown and the display shown
// never disagree. A choice that is accepted turns `allowSelectButton` off until the
// sidebar's controller has built the display and turns it on again.
//
// The sidebar is 60 × 240 points; click heights here count from its bottom edge (y
// upwards), as the rows' drawing does. Plain value type.
#pragma once

#include <optional>

class HVSideBarChoice
{
public:
    static constexpr int kRowCount = 4;
    static constexpr int kRowHeight = 60;
    static constexpr int kWidth = 60;
    static constexpr int kHeight = kRowCount * kRowHeight;

    int selectedRow() const { return m_selectedRow; }
    bool allowSelectButton() const { return m_allowSelectButton; }
    void setAllowSelectButton(bool allow) { m_allowSelectButton = allow; }

    // Shows `row` as chosen (the controller's word; 0 for a row outside 0…3).
    void selectButtonAtRow(long long row);

    // The row under a click `yFromBottom` points above the sidebar's bottom edge.
    static int rowAtHeight(double yFromBottom);

    // A click: the row to build, or nothing while a choice is being built. A click on the
    // chosen row builds it again.
    std::optional<int> click(double yFromBottom);

    enum class Key { Up, Down, Left, Right, Tab, Other };
    struct KeyResult
    {
        // The row to build (tell the controller), if any.
        std::optional<int> chosen;
        // Tab: the focus goes to the task tree.
        bool focusToTree = false;
    };
    // A key pressed in the sidebar. Up / Left choose the row above, Down / Right the row
    // below (Down with no row chosen yet chooses row 0); nothing beyond the ends, and
    // nothing at all while a choice is being built. Every other key is swallowed.
    KeyResult key(Key key);

    // "HVSelectedDataDisplay" changed elsewhere to `value`: the value to hand to the
    // controller (unchanged, even outside 0…3), or nothing when it is the row shown or a
    // choice is being built.
    std::optional<long long> outsideChange(long long value);

private:
    std::optional<int> accept(int row);

    int m_selectedRow = -1;
    bool m_allowSelectButton = false;
};
