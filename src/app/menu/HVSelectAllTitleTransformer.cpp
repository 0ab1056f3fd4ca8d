/*
 * Chooses the Select All title from the focus number, with the data display deciding when the
 * focus is 3.
 */
#include "app/menu/HVSelectAllTitleTransformer.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>

QString HVSelectAllTitleTransformer::transformedValue(int focusNumber, HVSelectedDataDisplay selectedDataDisplay)
{
    switch (focusNumber) {
    case 1:
        return QCoreApplication::translate("MainMenu", "Select All Visible Tasks");
    case 2:
        return QCoreApplication::translate("MainMenu", "Select All Time");
    case 3:
        // With focus 3 and a chart shown, the break leads to the plain title below, as for 0, 4 or
        // an unknown number.
        if (selectedDataDisplay == HVSelectedDataDisplay::TimingsTable)
            return QCoreApplication::translate("MainMenu", "Select All Timings");
        break;
    default:
        break;
    }
    return QCoreApplication::translate("MainMenu", "Select All");
}

QString HVSelectAllTitleTransformer::transformedValue(int focusNumber)
{
    // Reads the default on each call, so the title follows a display changed since.
    return transformedValue(focusNumber, MainWindowKeys::selectedDataDisplay(UserDefaults::standard()));
}
