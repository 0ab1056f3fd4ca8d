/*
 * Passes the refusal sound on to QApplication and keeps no state.
 */
#include "platform/widgets/SystemFeedback.h"

#include <QApplication>

void SystemFeedback::playRefusalSound()
{
    QApplication::beep();
}
