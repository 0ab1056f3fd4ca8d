/*
 * Picks the translated title of the Select All item from the number of the focused part and, for
 * one focus, from the stored data display.
 */
#include "app/HVSelectAllTitleTransformer.h"

#include "app/HVMainMenuController.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

QString HVSelectAllTitleTransformer::transformedValue(int focusNumber, qint64 selectedDataDisplay)
{
    switch (focusNumber) {
    case 1:
        return QCoreApplication::translate("MainMenu", "Select All Visible Tasks");
    case 2:
        return QCoreApplication::translate("MainMenu", "Select All Time");
    case 3:
        // Focus 3 has its own title only while display 0 is selected; with display 1 it gets the
        // plain "Select All".
        if (selectedDataDisplay == 0)
            return QCoreApplication::translate("MainMenu", "Select All Timings");
        break;
    default:
        break;
    }
    return QCoreApplication::translate("MainMenu", "Select All");
}

QString HVSelectAllTitleTransformer::transformedValue(int focusNumber)
{
    return transformedValue(focusNumber,
                            UserDefaults::standard().integerForKey(MainMenuDefaults::SelectedDataDisplay));
}
