#include "exchange/backup/BackupNames.h"

#include <QRegularExpression>

namespace {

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
    return name.mid(open + 1, close - open - 1).toLongLong();
}

QStringList BackupNames::rotation(const QStringList& backups, qint64 count)
{
    QStringList left = backups;
    QStringList deleted;
    for (qint64 excess = qint64(backups.size()) + 1 - count; excess > 0 && !left.isEmpty(); --excess) {
        qsizetype oldest = 0;
        for (qsizetype i = 1; i < left.size(); ++i)
            if (number(left.at(i)) < number(left.at(oldest)))
                oldest = i;
        deleted.append(left.takeAt(oldest));
    }
    return deleted;
}
