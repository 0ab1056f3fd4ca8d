// The decisions of the data displays' option pop-up (HVPopUpButton), apart from the
// widget: which item it selects at start for its identifier (from the user defaults the
// display keeps), what its label says for the selected item, and how wide the button and
// its label are. Widths are measured in the colour manager's status-bar font through
// TextMeasurer::shared(). The pop-up reads these defaults only; the display stores them.
#pragma once

#include <QString>

#include <optional>

class HVPopUpButtonRules
{
public:
    // The item to select at start: "LineChart" from "HVLineChartAveragePeriod" (0, 7, 30
    // days: items 0 to 2, any other period item 3); "VerticalBarChart" from the measuring
    // period ("weekly" 1, "monthly" 2, "yearly" 3, else 0); "PieChart" and "TimedEntries"
    // the item whose index "HVPieChartViewOption" or "HVTimedEntriesViewOption" holds;
    // "VerticalBarChartHighlight" from "HVVerticalBarChartBackgroundHighlight" ("no
    // highlight" 0, "highlight weeks" 1, "highlight weekends" 2, else 0). Any other
    // identifier: nullopt (the item chosen when it was set up stays).
    static std::optional<int> initialItem(const QString& identifier);

    struct Label
    {
        QString text;
        bool rightAligned = false; // else centred
        double buttonWidth = 0;
        double labelWidth = 0;
    };
    // The label and widths for the selected item: "custom" shows "day average",
    // right-aligned, the button round(text width) + 40 wide and the label 4 narrower; any
    // other item is centred, the button round(text width) + 10 wide and the label 1 wider.
    static Label label(const QString& identifier, int selectedIndex, const QString& selectedTitle);
    // "LineChart": "no average" for item 0, else "<title> average"; "PieChart": "duration
    // h/m" for item 0, "duration decimal" for item 1, else the title; others: the title.
    static QString labelText(const QString& identifier, int selectedIndex, const QString& selectedTitle);
};
