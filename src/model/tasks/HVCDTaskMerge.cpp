// Folding one task into another: merging (a drop of one task onto another) and combining
// (the repair of duplicated task ids). Both are one algorithm; they differ only in the name
// of two equal names, in recording the folded task's ids, and in joining equal descriptions.
#include "model/tasks/HVCDTask.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVDisplayOrder.h"
#include "model/timings/HVCDTiming.h"

#include "util/colours/HVColorManager.h"
#include "platform/TextMeasurer.h"

namespace {

enum class Fold { Merge, Combine };

// The widest name a fold leaves, at the 13-point system font.
constexpr double kMaximumNameWidth = 517.0;

QList<HVCDTask*> inDisplayOrder(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context)
{
    return HVCDTask::sortArrayOfTasksByViewPosition(tasks, context).value_or(tasks);
}

// The receiver's place takes the receiver, its descendants, then the folded task's
// descendants; the folded task leaves the order.
void reorder(HVCDTask* receiver, HVCDTask* folded, HVManagedObjectContext* context)
{
    const QList<HVCDTask*> ofFolded = inDisplayOrder(folded->getDescendantTasks(), context);
    const QList<HVCDTask*> ofReceiver = inDisplayOrder(receiver->getDescendantTasks(), context);
    QSet<HVCDTask*> skipped(ofFolded.cbegin(), ofFolded.cend());
    skipped.unite(QSet<HVCDTask*>(ofReceiver.cbegin(), ofReceiver.cend()));
    skipped.insert(folded);
    QList<HVCDTask*> order;
    for (HVCDTask* task : HVDisplayOrder::currentOrder(context)) {
        if (task == receiver) {
            order.append(receiver);
            for (HVCDTask* d : ofReceiver) {
                if (d != folded)
                    order.append(d);
            }
            for (HVCDTask* d : ofFolded) {
                if (!ofReceiver.contains(d))
                    order.append(d);
            }
        } else if (!skipped.contains(task)) {
            order.append(task);
        }
    }
    HVDisplayOrder::relink(order);
}

// Length of the common prefix of `a` and `b`, compared without regard to case.
qsizetype commonPrefixLength(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a.at(i).toCaseFolded() == b.at(i).toCaseFolded())
        ++i;
    return i;
}

// Cuts `name` at the end until it is narrower than the limit (down to 4 units after the first
// cut), never leaving half of a surrogate pair.
QString limitWidth(QString name)
{
    const QFont font = HVColorManager::uiFont(13);
    const TextMeasurer& measurer = TextMeasurer::shared();
    auto chopLast = [&name] {
        const qsizetype n = name.size();
        const bool pair = n >= 2 && name.at(n - 1).isLowSurrogate() && name.at(n - 2).isHighSurrogate();
        name.chop(pair ? 2 : 1);
    };
    if (measurer.widthOfString(name, font) < kMaximumNameWidth)
        return name;
    if (!name.isEmpty())
        chopLast();
    while (measurer.widthOfString(name, font) >= kMaximumNameWidth && name.size() >= 5)
        chopLast();
    return name;
}

// The name of the receiver after a fold; null when it stays as it is.
QString foldedName(const QString& a, const QString& b, Fold kind)
{
    const bool equal = a == b;
    if (equal && kind == Fold::Combine)
        return QString();
    const qsizetype prefix = commonPrefixLength(a, b);
    const bool spaceEnd = prefix > 0 && a.at(prefix - 1) == QLatin1Char(' ');
    QString name;
    if (prefix > 0 && (spaceEnd || (equal && kind == Fold::Merge))) {
        if (prefix == a.size() && prefix == b.size())
            name = a;
        else
            name = QStringLiteral("%1 + %2").arg(a, b.mid(prefix));
    } else {
        name = QStringLiteral("%1 + %2").arg(a, b);
    }
    return limitWidth(name);
}

void stopRunningTimings(HVCDTask* task)
{
    for (HVCDTiming* timing : task->getRunningTimings())
        timing->stopThisTimingNow();
}

void foldTask(HVCDTask* receiver, HVCDTask* folded, Fold kind)
{
    HVManagedObjectContext* context = receiver ? receiver->context() : nullptr;
    if (!context || !folded || folded == receiver || folded->context() != context)
        return;
    // A task cannot be folded into its own descendant: its children would take their own
    // descendant as parent.
    if (receiver->getAnchestorTasks().contains(folded))
        return;

    // 1. Archived tasks keep no running timer.
    if ((receiver->isArchived() || folded->isArchived())
        && (receiver->hasARunningTiming() || folded->hasARunningTiming())) {
        stopRunningTimings(receiver);
        stopRunningTimings(folded);
    }
    // 2.
    reorder(receiver, folded, context);
    // 3.
    const QString name = foldedName(receiver->taskName(), folded->taskName(), kind);
    if (!name.isNull())
        receiver->setTaskName(name);
    // 4.
    if (receiver->isArchived() && !folded->isArchived()) {
        receiver->setIsArchived(false);
        if (HVCDTask* parent = receiver->parentTask()) {
            parent->setIsArchived(false);
            if (HVCDTask* grandparent = parent->parentTask())
                grandparent->setIsArchived(false);
        }
    }
    // 5.
    if (kind == Fold::Merge) {
        receiver->addUID(folded->uuid());
        receiver->addUID(folded->uids());
    }
    // 6. A missing creation date counts as the reference date.
    receiver->setCreatedDay(std::min(receiver->createdDay(), folded->createdDay()));
    const Date earlier = std::min(receiver->date().value_or(Date::referenceDate()),
                                  folded->date().value_or(Date::referenceDate()));
    if (receiver->date() != earlier)
        receiver->setDate(earlier);
    // 7.
    for (HVCDOrigin* origin : folded->origins())
        receiver->addOrigin(origin);
    // 8.
    for (HVCDTiming* timing : folded->timings())
        timing->setTask(receiver);
    // 9.
    const QString mine = receiver->taskDescription();
    const QString theirs = folded->taskDescription();
    if (!mine.isEmpty() && !theirs.isEmpty()) {
        if (kind == Fold::Merge || mine != theirs)
            receiver->setTaskDescription(QStringLiteral("%1\n\n%2").arg(mine, theirs));
    } else if (!theirs.isEmpty()) {
        receiver->setTaskDescription(theirs);
    }
    // 10. Moved children are shown where the receiver's children are; never hidden by this.
    const QList<HVCDTask*> movedChildren = folded->childTasks();
    if (!movedChildren.isEmpty()) {
        HVCDTask* sibling = nullptr;
        for (HVCDTask* child : receiver->childTasks()) {
            if (child != folded) {
                sibling = child;
                break;
            }
        }
        const bool inMenuBar = sibling && sibling->isVisibleInMenuBar();
        const bool inTaskTree = sibling && sibling->isVisibleInDataSelection();
        for (HVCDTask* child : movedChildren) {
            child->setParentTask(receiver);
            if (inMenuBar)
                child->setIsVisibleInMenuBar(true);
            if (inTaskTree)
                child->setIsVisibleInDataSelection(true);
        }
    }
    // 11.
    context->deleteObject(folded);
    context->processPendingChanges();
}

} // namespace

void HVCDTask::mergeWithTask(HVCDTask* task) { foldTask(this, task, Fold::Merge); }

void HVCDTask::combineWithTask(HVCDTask* other) { foldTask(this, other, Fold::Combine); }
