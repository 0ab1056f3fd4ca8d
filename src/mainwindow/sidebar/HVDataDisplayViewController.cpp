/*
 * Holds one display and forwards the export command to its target, first moving to the thread this
 * object lives on.
 */
#include "mainwindow/sidebar/HVDataDisplayViewController.h"

#include <QCoreApplication>
#include <QThread>

HVDataDisplayViewController::HVDataDisplayViewController(const QString& resourceName,
                                                         std::unique_ptr<DataDisplayInterface> display)
    : m_resourceName(resourceName), m_display(std::move(display))
{
}

HVDataDisplayViewController::~HVDataDisplayViewController() = default;

void HVDataDisplayViewController::exportButtonPressed()
{
    if (QThread::currentThread() != thread()) {
        // With `this` as the context object, the queued call is dropped if the controller is
        // destroyed before it runs.
        QMetaObject::invokeMethod(this, [this] { exportButtonPressed(); }, Qt::QueuedConnection);
        return;
    }
    if (ExportControllerInterface* target = exportActionTarget())
        target->exportAction();
}
