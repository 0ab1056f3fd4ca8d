/*
 * Registers the addresses of two function-local statics, built on the first call and kept until
 * the program exits.
 */
#include "platform/widgets/WidgetDefaults.h"

#include "platform/widgets/QtAlerts.h"
#include "platform/widgets/SystemFeedback.h"

void WidgetDefaults::install()
{
    static QtAlerts alerts;
    static SystemFeedback feedback;
    Alerts::setDefault(&alerts);
    Feedback::setDefault(&feedback);
}
