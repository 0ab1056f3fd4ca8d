/*
 * Builds and reads backup file names and picks from lists of them without touching the disk. One
 * pattern decides what counts as a backup and also locates the date for dayOf; number() supplies
 * the order by age for newest and rotation. Callers pass lists already filtered by backups().
 */
#include "exchange/backup/BackupNames.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Group 2 is the separator that \2 repeats, and dayOf finds the date by the start of group 1, so a
// group added in front would break both. The expression is built once, on first use.
const QRegularExpression& pattern()
{
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(QStringLiteral(
        R"(Horavant Backup (19|20)\d\d([- /.])(0[1-9]|1[012])\2(0[1-9]|[12][0-9]|3[01]) \([0-9]{10,11}\).xml)")));
    return expression;
}

} // namespace

QString BackupNames::dateText(Date moment, const QTimeZone& zone)
{
    const QDate day = moment.toQDateTime(zone).date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString BackupNames::fileName(Date moment, const QTimeZone& zone)
{
    const auto seconds = qint64(moment.timeIntervalSince1970()); // cut toward zero
    return QStringLiteral("Horavant Backup %1 (%2).xml").arg(dateText(moment, zone)).arg(seconds);
}

bool BackupNames::isBackupName(const QString& name)
{
    return pattern().match(name).hasMatch();
}

QStringList BackupNames::backups(const QStringList& names)
{
    QStringList result;
    for (const QString& name : names)
        if (isBackupName(name))
            result.append(name);
    return result;
}

bool BackupNames::backupOfDayExists(const QStringList& backups, const QString& dateText)
{
    for (const QString& name : backups)
        if (name.contains(dateText))
            return true;
    return false;
}

qint64 BackupNames::number(const QString& name)
{
    const qsizetype open = name.indexOf(QLatin1Char('('));
    const qsizetype close = name.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return 0;
    // toLongLong gives 0 for text that is not a number, the same answer as for a name without
    // parentheses.
    return name.mid(open + 1, close - open - 1).toLongLong();
}

QString BackupNames::newest(const QStringList& backups)
{
    QString found;
    for (const QString& name : backups)
        if (found.isEmpty() || number(name) >= number(found))
            found = name;
    return found;
}

namespace {

// The day of a backup's name: year, month and day, whatever the separators.
QString dayOf(const QString& name)
{
    const QRegularExpressionMatch match = pattern().match(name);
    if (!match.hasMatch())
        return QString();
    // Group 1 is the century, so the date starts there and is ten characters long. Skipping
    // positions 4 and 7 turns both 2017-03-05 and 2017/03/05 into 20170305.
    const QString date = name.mid(match.capturedStart(1), 10);
    return date.left(4) + date.mid(5, 2) + date.mid(8, 2);
}

} // namespace

QStringList BackupNames::rotation(const QStringList& backups, qint64 count, const QString& added)
{
    // Each day's last backup, the new one counting as listed last.
    QStringList all = backups;
    // The new backup gets the index backups.size(). It can thus take the place of its day's last
    // backup from an earlier one, but it is no candidate for deletion, since the order below is
    // built from `backups`.
    if (!added.isEmpty())
        all.append(added);
    QHash<QString, qsizetype> lastOfDay;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString day = dayOf(all.at(i));
        const auto it = lastOfDay.constFind(day);
        if (it == lastOfDay.constEnd() || number(all.at(i)) >= number(all.at(*it)))
            lastOfDay.insert(day, i);
    }
    QList<bool> isLast(backups.size(), false);
    for (const qsizetype i : std::as_const(lastOfDay))
        if (i < backups.size())
            isLast[i] = true;

    // The order of deletion: backups that are not the last of their day before those that
    // are, each group oldest first; on equal numbers the name met first goes first.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < backups.size(); ++i)
        order.append(i);
    // The sort must be stable: it is what keeps backups with equal numbers in listed order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (isLast.at(a) != isLast.at(b))
            return !isLast.at(a);
        return number(backups.at(a)) < number(backups.at(b));
    });
    QStringList deleted;
    // The 1 is the new backup. Say two of Monday, numbered 1 and 2, and one of Tuesday, 3, are
    // listed, a new one of Tuesday, 4, joins and the count is 3: the order is 1, 3, 2 and the
    // excess 3 + 1 - 3 = 1, so 1 goes. A zero or negative excess deletes nothing; a count of 0
    // deletes every listed backup and still spares the new one.
    const qint64 excess = qint64(backups.size()) + 1 - count;
    for (qsizetype k = 0; k < order.size() && k < excess; ++k)
        deleted.append(backups.at(order.at(k)));
    return deleted;
}
