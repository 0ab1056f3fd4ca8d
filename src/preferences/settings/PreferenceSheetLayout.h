// The geometry of the preferences window's progress and result sheet, from its texts: the
// sheet is 300 wide and grows by 14 per line of the additional information. Rectangles are
// measured from the sheet's bottom edge upwards (y = distance of a field's bottom from the
// sheet's bottom), as the sheet lays itself out; HVPreferencePanelSheet turns them into
// widget coordinates. Pure.
#pragma once

#include <QString>

struct PreferenceSheetLayout
{
    double width = 300.0;
    double height = 91.0;
    double messageY = 49.0;      // the message field's bottom
    double addtlInfoY = 54.0;    // the additional field's bottom (when shown)
    double addtlInfoHeight = 0;  // 14 per line (when shown)
    bool messageCentred = true;  // fewer than 37 UTF-16 units

    // `additionalInfo` is ignored while `additionalInfoHidden`.
    static PreferenceSheetLayout layoutSheet(const QString& message, const QString& additionalInfo,
                                             bool additionalInfoHidden);
};
