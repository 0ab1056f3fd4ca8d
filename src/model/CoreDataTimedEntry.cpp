/*
 * Reads a timed entry's offset and relations, and builds its task path from the names that
 * taskNameArray() gathers up the parent chain.
 */
#include "model/CoreDataTimedEntry.h"

#include "model/CoreDataTask.h"
#include "model/CoreDataUniqueID.h"
#include "model/HVModelUtil.h"

namespace {

constexpr char16_t kPathMark = u'\uFE46';
constexpr char16_t kPathSeparator = u'\u276F';

} // namespace

std::optional<qint32> CoreDataTimedEntry::timezoneOffset() const
{
    // An invalid value means nothing is stored, which must stay distinct from 0, the offset of GMT
    // itself.
    const QVariant v = value(QStringLiteral("timezoneOffset"));
    if (!v.isValid())
        return std::nullopt;
    return qint32(v.toLongLong());
}

CoreDataTask* CoreDataTimedEntry::task() const { return static_cast<CoreDataTask*>(toOne("task")); }

QList<CoreDataUniqueID*> CoreDataTimedEntry::uniqueIDs() const
{
    return hvCastList<CoreDataUniqueID>(toMany("uniqueIDs"));
}

QStringList CoreDataTimedEntry::taskNameArray() const
{
    const CoreDataTask* t = task();
    if (!t)
        return {};
    // The tier says how many parents exist, so the cases follow them without null checks.
    switch (t->numberOfAncestorTiers()) {
    case 2: return {t->parentTask()->parentTask()->taskName(), t->parentTask()->taskName(), t->taskName()};
    case 1: return {t->parentTask()->taskName(), t->taskName()};
    default: return {t->taskName()};
    }
}

QString CoreDataTimedEntry::getFullTaskName() const
{
    const QStringList names = taskNameArray();
    if (names.isEmpty())
        return QString();
    // The mark touches the first name; each separator has a space on both sides.
    return QString(kPathMark) + names.join(QStringLiteral(" %1 ").arg(QChar(kPathSeparator)));
}
