/*
 * Turns an entry's task link into a display path: the name list climbs at most two parents, and
 * the marked string is joined from that list, so both follow the same tier rule.
 */
#include "model/repairs/CoreDataTimedEntry.h"

#include "model/repairs/CoreDataTask.h"
#include "model/repairs/CoreDataUniqueID.h"
#include "model/store/HVModelUtil.h"

namespace {

constexpr char16_t kPathMark = u'\uFE46';
constexpr char16_t kPathSeparator = u'\u276F';

} // namespace

CoreDataTask* CoreDataTimedEntry::task() const { return Keys::task.get(this); }
QList<CoreDataUniqueID*> CoreDataTimedEntry::uniqueIDs() const { return Keys::uniqueIDs.get(this); }

QStringList CoreDataTimedEntry::taskNameArray() const
{
    const CoreDataTask* t = task();
    if (!t)
        return {};
    // The tier count decides how many parents are dereferenced, so it must agree with the
    // parentTask() links.
    switch (t->numberOfAncestorTiers()) {
    case 2: return {t->parentTask()->parentTask()->taskName(), t->parentTask()->taskName(), t->taskName()};
    case 1: return {t->parentTask()->taskName(), t->taskName()};
    default: return {t->taskName()};
    }
}

QString CoreDataTimedEntry::getFullTaskName() const
{
    const QStringList names = taskNameArray();
    // Without this check an entry without task would yield the lone mark.
    if (names.isEmpty())
        return QString();
    return QString(kPathMark) + names.join(QStringLiteral(" %1 ").arg(QChar(kPathSeparator)));
}
