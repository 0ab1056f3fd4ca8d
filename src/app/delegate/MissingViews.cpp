/*
 * Keeps one process-wide set of control titles, which decides whether a refusal is still to be
 * logged.
 */
#include "app/delegate/MissingViews.h"

#include "platform/Feedback.h"

#include <QDebug>
#include <QSet>

namespace {
QSet<QString>& logged()
{
    static QSet<QString> controls;
    return controls;
}
} // namespace

bool MissingViews::logOnce(const QString& control, const QString& view)
{
    // Only the control is the key: the same title leading to a second view logs nothing more until
    // forgetLogged empties the set.
    if (!logged().contains(control)) {
        logged().insert(control);
        qInfo().noquote() << QStringLiteral("\"%1\" is not available: %2 is not built in this version yet")
                                 .arg(control, view);
    }
    return false;
}

void MissingViews::refuse(const QString& control, const QString& view)
{
    Feedback::shared().playRefusalSound();
    logOnce(control, view);
}

bool MissingViews::wasLogged(const QString& control)
{
    return logged().contains(control);
}

void MissingViews::forgetLogged()
{
    logged().clear();
}
