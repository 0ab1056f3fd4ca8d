/*
 * Holds the preferences window's rules as functions without state: titles, sizes, timing, the
 * close key and the first pane. Titles are matched after trimming, so spacing around a toolbar
 * label does not matter.
 */
#include "preferences/settings/PrefsWindowLayout.h"

namespace PrefsWindowLayout {

QString trimmedLabel(const QString& label)
{
    qsizetype begin = 0;
    qsizetype end = label.size();
    while (begin < end && label.at(begin).isSpace())
        ++begin;
    // A label of nothing but spaces has begin at end by now, so this loop is skipped and the
    // result is empty.
    while (end > begin && label.at(end - 1).isSpace())
        --end;
    return label.mid(begin, end - begin);
}

QString windowTitleForLabel(const QString& label)
{
    const QString trimmed = trimmedLabel(label);
    if (trimmed == QLatin1String("Menu Bar"))
        return QStringLiteral("Menu Bar Preferences");
    if (trimmed == QLatin1String("General"))
        return QStringLiteral("General Preferences");
    if (trimmed == QLatin1String("Backup"))
        return QStringLiteral("Backup & Restore");
    if (trimmed == QLatin1String("Sync"))
        return QStringLiteral("Cloud Sync");
    if (trimmed == QLatin1String("CSV"))
        return QStringLiteral("Import CSV");
    return trimmed;
}

QRect frameForView(const QRect& current, int chromeHeight, QSize paneSize)
{
    // A 500 by 300 pane with 60 of chrome gives 500 by 360.
    return QRect(current.x(), current.y(), paneSize.width(), paneSize.height() + chromeHeight);
}

double animationDuration(bool shiftSlowsAnimation, bool shiftHeld)
{
    return shiftSlowsAnimation && shiftHeld ? kSlowDuration : kDuration;
}

bool closesWindow(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is dropped so that it does not count as an extra modifier in the exact
    // comparison below.
    const Qt::KeyboardModifiers relevant = modifiers & ~Qt::KeypadModifier;
    return key == Qt::Key_W && relevant == Qt::ControlModifier;
}

int firstPane(int firstID, int paneCount)
{
    return firstID >= 0 && firstID < paneCount ? firstID : 0;
}

} // namespace PrefsWindowLayout
