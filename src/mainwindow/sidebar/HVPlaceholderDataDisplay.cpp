/*
 * Makes the placeholder view in the host's container, names it after the resource and announces it
 * with ShowLogo. Without a container it makes no view and posts nothing, so view() then returns
 * null.
 */
#include "mainwindow/sidebar/HVPlaceholderDataDisplay.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"

HVPlaceholderDataDisplay::HVPlaceholderDataDisplay(const QString& resourceName, const DataDisplayHost& host)
{
    if (!host.container)
        return;
    m_view = new HVPlaceholderDataDisplayView(titleFor(resourceName), host.container);
    m_view->setObjectName(resourceName);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::ShowLogo, this);
}

HVPlaceholderDataDisplay::~HVPlaceholderDataDisplay()
{
    // The container is the view's Qt parent and may have deleted it already; the QPointer is then
    // null and the delete does nothing.
    delete m_view.data();
}

QString HVPlaceholderDataDisplay::titleFor(const QString& resourceName)
{
    if (resourceName == DataDisplayResources::TimedEntries)
        return QStringLiteral("Timings");
    if (resourceName == DataDisplayResources::PieChart)
        return QStringLiteral("Pie chart");
    if (resourceName == DataDisplayResources::BarChart)
        return QStringLiteral("Bar chart");
    if (resourceName == DataDisplayResources::LineChart)
        return QStringLiteral("Line chart");
    // A name outside the four becomes the title unchanged.
    return resourceName;
}
