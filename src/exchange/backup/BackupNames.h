// The names of the automatic backups and the choices made from them alone.
//
// A backup is named "Horavant Backup <yyyy-mm-dd> (<seconds>).xml": the calendar day of
// the moment in the current time zone (the new-day hour plays no part) and the whole
// seconds since 1970 (cut toward zero). A name counts as a backup when it matches
// "Horavant Backup (19|20)\d\d([- /.])(0[1-9]|1[012])\2(0[1-9]|[12][0-9]|3[01]) \([0-9]{10,11}\).xml"
// as a whole: the two separators equal, 10 or 11 digits, any character before "xml".
// A backup of today exists when a backup's name contains today's date text (so one whose
// date uses points or blanks never counts as today's). The oldest backup is the one with
// the smallest number (the text between the first "(" and the first ")"); the date plays
// no part. Pure functions; any thread.
#pragma once

#include "platform/Date.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace BackupNames {

// "2017-03-05" for the moment's day in `zone`.
QString dateText(Date moment, const QTimeZone& zone);
// "Horavant Backup 2017-03-05 (1488715200).xml".
QString fileName(Date moment, const QTimeZone& zone);

bool isBackupName(const QString& name);
// The names among `names` that are backups, in the order given.
QStringList backups(const QStringList& names);
bool backupOfDayExists(const QStringList& backups, const QString& dateText);
// The number of a backup's name (0 when it has none).
qint64 number(const QString& name);

// The newest of `backups` (the greatest number; on equal numbers the last listed); empty
// for none.
QString newest(const QStringList& backups);

// Which backups the rotation deletes when the new backup `added` joins `backups` and
// `count` are kept (the new one counts as one, and is never deleted): the excess, oldest
// first, but the last backup of each day only once no other backup is left to go. So
// several backups of one day (Back up now, clicked again and again) never push out the
// last backup of an earlier day, and with one backup a day the oldest day goes. A day is
// the date in the name (its separators play no part); the last backup of a day is the one
// with the greatest number (on equal numbers the last listed, the new one counting as
// listed last). On equal numbers the name met first in the list goes first.
QStringList rotation(const QStringList& backups, qint64 count, const QString& added = QString());

} // namespace BackupNames
