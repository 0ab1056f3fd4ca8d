/*
 * Turns rounding codes, time sums, origin lists and packed dates into texts and flags ready to
 * show, as functions that keep no state between calls. A rounding code holds a type in its
 * hundreds and minutes in the rest, and the rounding functions split it through the same two
 * helpers. The result structs' defaults stand for whatever a branch leaves unset.
 */
#include "popovers/info/InfoPopoverFacts.h"

#include "model/records/HVCDOrigin.h"
#include "util/dates/NumberAdditions.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace InfoPopoverFacts {

namespace {

// Division truncates toward zero: 215 gives type 2 and 15 minutes, while -1 gives type 0 and a
// remainder of -1, so it reads as no rounding.
int typeOf(qint16 code) { return code / 100; }
int minutesOf(qint16 code) { return code - typeOf(code) * 100; }

void addOnce(QStringList& list, const QString& value)
{
    if (!value.isEmpty() && !list.contains(value))
        list << value;
}

} // namespace

QString roundingDescription(qint16 code)
{
    QString rule;
    switch (typeOf(code)) {
    case 0: rule = QStringLiteral("no rounding"); break;
    case 1: rule = QStringLiteral("round up to nearest "); break;
    case 2: rule = QStringLiteral("round to nearest "); break;
    case 3: rule = QStringLiteral("round down to nearest "); break;
    default: break;
    }
    QString unit;
    if (code >= 100 || code <= -100) {
        const int minutes = minutesOf(code);
        unit = (minutes == 0 || minutes == 1) ? QStringLiteral("minute") : QStringLiteral("%1 minutes").arg(minutes);
    }
    return rule + unit;
}

int minutesTagFor(qint16 effectiveCode)
{
    const int minutes = minutesOf(effectiveCode);
    return minutes == 0 ? 1 : minutes;
}

RoundingBlock roundingBlock(qint16 ownCode, bool hasParent, qint16 effectiveCode)
{
    RoundingBlock block;
    block.inheritItemHidden = !hasParent;
    // An own code of -1 means inherit, but only with a parent; without one the effective code
    // decides below.
    if (ownCode == -1 && hasParent) {
        block.typeIndex = 0;
        block.inheritedShown = true;
        block.inheritedText = roundingDescription(effectiveCode);
        block.height = kTallBlock;
        return block;
    }
    if (effectiveCode < 100) {
        block.typeIndex = 1;
        block.height = kShortBlock;
        return block;
    }
    // Items 0 and 1 are inherit and none, so types 1 to 3 land on items 2 to 4: 315 selects item 4
    // with minutes tag 15.
    block.typeIndex = typeOf(effectiveCode) + 1;
    block.minutesShown = true;
    block.minutesTag = minutesTagFor(effectiveCode);
    block.height = kTallBlock;
    return block;
}

TimeValues timeValues(double unarchived, double all, bool hasArchivedDescendant, bool hasUnarchivedDescendant,
                      bool taskArchived)
{
    auto text = [](double seconds) { return NumberAdditions::getStringRepresentationOfSeconds_hms(seconds); };
    TimeValues values;
    // With 5400 s in all and 3600 s unarchived, the archived part is 1800 s. The branches below
    // fill one value and leave the other two empty and inactive.
    if (hasArchivedDescendant && hasUnarchivedDescendant) {
        values.duration = text(unarchived);
        values.archivedDuration = text(all - unarchived);
        values.totalDuration = text(all);
        values.durationActive = values.archivedActive = values.totalActive = true;
    } else if (hasArchivedDescendant) {
        values.archivedDuration = text(all - unarchived);
        values.archivedActive = true;
    } else if (taskArchived) {
        values.archivedDuration = text(all);
        values.archivedActive = true;
    } else {
        values.duration = text(all);
        values.durationActive = true;
    }
    return values;
}

OriginSummary summarizeOrigins(const QList<OriginEntry>& origins)
{
    QStringList devices, users, kinds;
    for (const OriginEntry& origin : origins) {
        addOnce(devices, origin.device);
        addOnce(users, origin.user);
        addOnce(kinds, HVCDOrigin::nameOfType(origin.type));
    }
    const QString comma = QStringLiteral(", ");
    return {devices.join(comma), users.join(comma), kinds.join(comma)};
}

} // namespace InfoPopoverFacts

namespace InfoPopoverFacts {

QString dayText(qint32 yearMonthDay)
{
    // 20240315 splits into 2024, 3 and 15; 0 gives no valid date and so an empty string.
    const QDate date(yearMonthDay / 10000, (yearMonthDay / 100) % 100, yearMonthDay % 100);
    return date.isValid() ? QLocale().toString(date, QLocale::LongFormat) : QString();
}

} // namespace InfoPopoverFacts
