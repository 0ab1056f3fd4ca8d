/*
 * Computes the sheet's size and field positions from its texts, keeping the struct's defaults
 * while the additional information is hidden.
 */
#include "preferences/settings/PreferenceSheetLayout.h"

PreferenceSheetLayout PreferenceSheetLayout::layoutSheet(const QString& message, const QString& additionalInfo,
                                                         bool additionalInfoHidden)
{
    PreferenceSheetLayout layout;
    if (!additionalInfoHidden) {
        // Two lines give height 127, messageY 85 and addtlInfoHeight 28; an empty text still
        // counts as one line.
        const double lines = double(additionalInfo.count(QLatin1Char('\n')) + 1);
        layout.height = 14.0 * lines + 99.0;
        layout.messageY = layout.height - 42.0;
        layout.addtlInfoY = 54.0;
        layout.addtlInfoHeight = 14.0 * lines;
    }
    layout.messageCentred = message.size() < 37;
    return layout;
}
