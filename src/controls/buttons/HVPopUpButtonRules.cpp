/*
 * Chooses a pop-up's starting item from the user defaults, and works out the text, alignment and
 * widths of its label. Nothing is kept between calls: initialItem reads the defaults afresh, while
 * label gets its text from labelText and measures exactly that text, so wording and width can't
 * drift apart. Identifiers, stored strings and titles are compared exactly, case included, so a
 * changed spelling quietly takes the fallback branch.
 */
#include "controls/buttons/HVPopUpButtonRules.h"

#include "model/records/HVUserDefaults2.h"

#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "util/colours/HVColorManager.h"

#include <cmath>

std::optional<int> HVPopUpButtonRules::initialItem(const QString& identifier)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (identifier == QLatin1String("LineChart")) {
        switch (defaults.integerForKey(QStringLiteral("HVLineChartAveragePeriod"))) {
        case 0:
            return 0;
        case 7:
            return 1;
        case 30:
            return 2;
        // A period with no item of its own lands here: 14, for example, selects item 3.
        default:
            return 3;
        }
    }
    if (identifier == QLatin1String("VerticalBarChart")) {
        const QString period = HVUserDefaults2::verticalBarChartMeasuringPeriod();
        if (period == QLatin1String("weekly"))
            return 1;
        if (period == QLatin1String("monthly"))
            return 2;
        if (period == QLatin1String("yearly"))
            return 3;
        return 0;
    }
    // The stored number is the item's index itself, so reordering the menu's items would change
    // what an already stored value selects. The same holds for "TimedEntries" below.
    if (identifier == QLatin1String("PieChart"))
        return int(defaults.integerForKey(QStringLiteral("HVPieChartViewOption")));
    if (identifier == QLatin1String("TimedEntries"))
        return int(defaults.integerForKey(QStringLiteral("HVTimedEntriesViewOption")));
    if (identifier == QLatin1String("VerticalBarChartHighlight")) {
        const QString highlight = defaults.stringForKey(QStringLiteral("HVVerticalBarChartBackgroundHighlight"));
        if (highlight == QLatin1String("highlight weeks"))
            return 1;
        if (highlight == QLatin1String("highlight weekends"))
            return 2;
        return 0;
    }
    return std::nullopt;
}

QString HVPopUpButtonRules::labelText(const QString& identifier, int selectedIndex, const QString& selectedTitle)
{
    if (identifier == QLatin1String("LineChart"))
        return selectedIndex == 0 ? QStringLiteral("no average") : QStringLiteral("%1 average").arg(selectedTitle);
    if (identifier == QLatin1String("PieChart")) {
        if (selectedIndex == 0)
            return QStringLiteral("duration h/m");
        if (selectedIndex == 1)
            return QStringLiteral("duration decimal");
    }
    return selectedTitle;
}

HVPopUpButtonRules::Label HVPopUpButtonRules::label(const QString& identifier, int selectedIndex,
                                                    const QString& selectedTitle)
{
    const QFont font = HVColorManager::sharedColorManager().statusBarFontAttrs().font();
    Label result;
    // Tested before labelText and for every identifier, so a line chart's "custom" reads "day
    // average" and not "custom average".
    if (selectedTitle == QLatin1String("custom")) {
        result.text = QStringLiteral("day average");
        result.rightAligned = true;
        result.buttonWidth = std::round(TextMeasurer::shared().widthOfString(result.text, font)) + 40;
        result.labelWidth = result.buttonWidth - 4;
        return result;
    }
    result.text = labelText(identifier, selectedIndex, selectedTitle);
    // Only the measured width is rounded, then the margin is added: a text 61.4 wide gives a
    // button of 71 and a label of 72.
    result.buttonWidth = std::round(TextMeasurer::shared().widthOfString(result.text, font)) + 10;
    result.labelWidth = result.buttonWidth + 1;
    return result;
}
