// Repair of the display-order chain: whatever links a store holds (circles, pieces,
// duplicate heads, links to records that are gone, children away from their parent) are
// turned back into one chain that visits every task once, each task followed by its
// children, each child by its own children. Every walk is bounded, so a damaged chain
// never makes a walk run forever. Nothing here saves or touches undo registration.
#include "model/tasks/HVCDTask.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVDisplayOrder.h"

#include "util/ArrayPermutation.h"
#include "util/colours/ColorAdditions.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace pred;

namespace {

using WorkingChain = HVCDTask::WorkingChain;

QVariant noTask() { return QVariant::fromValue(static_cast<ManagedObject*>(nullptr)); }

// Creation date in whole seconds since the reference date; none counts 0.
qint64 wholeSeconds(const HVCDTask* task)
{
    const std::optional<Date> date = task->date();
    return date ? qint64(std::trunc(date->timeIntervalSinceReferenceDate())) : 0;
}

double secondsOrZero(const HVCDTask* task)
{
    const std::optional<Date> date = task->date();
    return date ? date->timeIntervalSinceReferenceDate() : 0.0;
}

qsizetype walkBound(HVManagedObjectContext* context, qsizetype fallback)
{
    return (context ? HVCDTask::numberOfTasks_inContext(context) : fallback) + 2;
}

// Steps back along prevTask from `task` to `first`, at most `bound` steps; -1 when not met.
qint64 positionFrom(const HVCDTask* task, const HVCDTask* first, qsizetype bound)
{
    if (task == first)
        return 0;
    qint64 steps = 0;
    for (const HVCDTask* t = task->prevTask(); t && steps < bound; t = t->prevTask()) {
        ++steps;
        if (t == first)
            return steps;
    }
    return -1;
}

// The run of the chain around the first of `descendants`: its length and its first task.
struct Run
{
    qsizetype count = 0;
    HVCDTask* first = nullptr;
};

Run runAround(const QList<HVCDTask*>& descendants)
{
    Run run;
    if (descendants.isEmpty())
        return run;
    const QSet<HVCDTask*> members(descendants.cbegin(), descendants.cend());
    HVCDTask* start = descendants.first();
    run.count = 1;
    run.first = start;
    if (descendants.size() < 2)
        return run;
    // Each walk stays within the members, so it is bounded by their number.
    qsizetype steps = 0;
    for (HVCDTask* t = start->nextTask(); t && members.contains(t) && t != start && steps < members.size();
         t = t->nextTask(), ++steps)
        ++run.count;
    steps = 0;
    for (HVCDTask* t = start->prevTask(); t && members.contains(t) && t != start && steps < members.size();
         t = t->prevTask(), ++steps) {
        ++run.count;
        run.first = t;
    }
    return run;
}

// Condition 3 of one task with children: 0 when its descendants form one run directly
// after it; otherwise 1 or 2 (the run is broken / does not start after the task).
int condition3Faults(HVCDTask* task)
{
    const QList<HVCDTask*> descendants = task->getDescendantTasks();
    const Run run = runAround(descendants);
    int faults = 0;
    if (descendants.size() >= 2 && run.count < descendants.size())
        ++faults;
    if (!run.first || task->nextTask() != run.first || run.first->prevTask() != task)
        ++faults;
    return faults;
}

// A rank for every task in the present order of the chain, without repairing it: each piece
// from its head in fetch order, then the pieces without head (circles) from the task where
// the walk back comes round.
QHash<HVCDTask*, qsizetype> presentOrder(const QList<HVCDTask*>& all)
{
    QHash<HVCDTask*, qsizetype> rank;
    auto walk = [&rank](HVCDTask* start) {
        for (HVCDTask* t = start; t && !rank.contains(t); t = t->nextTask())
            rank.insert(t, rank.size());
    };
    for (HVCDTask* task : all) {
        if (!task->prevTask())
            walk(task);
    }
    for (HVCDTask* task : all) {
        if (rank.contains(task))
            continue;
        QSet<HVCDTask*> back{task};
        HVCDTask* start = task;
        while (start->prevTask() && !rank.contains(start->prevTask()) && !back.contains(start->prevTask())) {
            start = start->prevTask();
            back.insert(start);
        }
        walk(start);
    }
    return rank;
}

// Joins two pieces: a piece that is the subtree run of a top-level task of the other piece
// goes directly after that task; else a piece continuing the other's last tree goes after
// it; else the piece whose tasks are newer on average goes first.
void joinTwoChains(const WorkingChain& c1, const WorkingChain& c2)
{
    auto spliceAfterRoot = [](const WorkingChain& piece, const WorkingChain& holder) {
        HVCDTask* root = piece.first()->getRootTask();
        for (HVCDTask* t : piece) {
            if (t->getRootTask() != root)
                return false;
        }
        if (!holder.contains(root))
            return false;
        HVCDTask* first = HVCDTask::getFirstTaskOfChain(piece);
        HVCDTask* last = HVCDTask::getLastTaskOfChain(piece);
        HVCDTask* after = root->nextTask();
        root->setNextTask(first);
        last->setNextTask(after);
        return true;
    };
    if (spliceAfterRoot(c1, c2) || spliceAfterRoot(c2, c1))
        return;
    HVCDTask* first1 = HVCDTask::getFirstTaskOfChain(c1);
    HVCDTask* last1 = HVCDTask::getLastTaskOfChain(c1);
    HVCDTask* first2 = HVCDTask::getFirstTaskOfChain(c2);
    HVCDTask* last2 = HVCDTask::getLastTaskOfChain(c2);
    if (last1->getRootTask() == first2->getRootTask()) {
        last1->setNextTask(first2);
        return;
    }
    if (last2->getRootTask() == first1->getRootTask()) {
        last2->setNextTask(first1);
        return;
    }
    // Signed sums: a creation date before the reference date counts as the earlier date it is.
    auto mean = [](const WorkingChain& chain) {
        qint64 sum = 0;
        for (const HVCDTask* t : chain)
            sum += wholeSeconds(t);
        return double(sum) / double(chain.size());
    };
    if (mean(c1) >= mean(c2))
        last1->setNextTask(first2);
    else
        last2->setNextTask(first1);
}

// Collects the pieces of the chain in fetch order (breaking circles) and joins them.
void collectAndJoinChains(const QList<HVCDTask*>& all, HVManagedObjectContext* context)
{
    QList<WorkingChain> chains;
    QSet<HVCDTask*> inAChain;
    for (HVCDTask* task : all) {
        if (inAChain.contains(task))
            continue;
        WorkingChain chain{task};
        QSet<HVCDTask*> members{task};
        bool circle = false;
        HVCDTask* t = task->nextTask();
        for (; t && !members.contains(t); t = t->nextTask()) {
            chain.append(t);
            members.insert(t);
        }
        circle = t != nullptr;
        t = task->prevTask();
        for (; t && !members.contains(t); t = t->prevTask()) {
            chain.append(t);
            members.insert(t);
        }
        circle = circle || t != nullptr;
        if (circle)
            HVCDTask::breakCircleOfChain(chain);
        inAChain.unite(members);
        chains.append(chain);
    }

    if (chains.size() == 2) {
        joinTwoChains(chains.at(0), chains.at(1));
    } else if (chains.size() == 3 || chains.size() == 4) {
        QList<WorkingChain> best;
        qint64 bestScore = 0;
        for (const QList<WorkingChain>& ordering : ArrayPermutation::allPermutations(chains)) {
            HVCDTask::joinChains(ordering);
            HVCDTask* head = HVCDTask::getFirstTaskOfChain(ordering.first());
            const qint64 score = HVCDTask::condition3MetricWithAllTasks(all) + (head->checkCondition1() ? 3 : 0)
                + qint64(head->condition2Metric());
            HVCDTask::splitChains(ordering);
            if (best.isEmpty() || score < bestScore) {
                best = ordering;
                bestScore = score;
            }
        }
        HVCDTask::joinChains(best);
    } else if (chains.size() >= 5) {
        HVCDTask::joinChains(chains);
        HVCDTask::rebuildTasksUsingDate(true, all, context);
    }
}

// The order checks of a complete chain with one head: true when all three hold.
bool orderConditionsHold(const QList<HVCDTask*>& all, HVManagedObjectContext* context)
{
    HVCDTask* head = context->fetchLast<HVCDTask>(HVEntity::Task, key("prevTask").isNil());
    if (!head || head->checkCondition1())
        return false;
    if (all.size() >= 2 && head->condition2Metric() > 0)
        return false;
    for (HVCDTask* task : all) {
        if (task->hasChildren() && condition3Faults(task) > 0)
            return false;
    }
    return true;
}

} // namespace

// ---- Positions and working chains ---------------------------------------------------------

qint64 HVCDTask::getViewPositionWithFirstTask(const HVCDTask* first) const
{
    return positionFrom(this, first, walkBound(context(), 0));
}

HVCDTask* HVCDTask::getFirstTaskOfChain(const WorkingChain& chain)
{
    if (chain.isEmpty())
        return nullptr;
    const QSet<HVCDTask*> members(chain.cbegin(), chain.cend());
    HVCDTask* task = chain.first();
    for (qsizetype steps = 0; task->prevTask() && members.contains(task->prevTask()) && steps < chain.size(); ++steps)
        task = task->prevTask();
    return task;
}

HVCDTask* HVCDTask::getLastTaskOfChain(const WorkingChain& chain)
{
    if (chain.isEmpty())
        return nullptr;
    const QSet<HVCDTask*> members(chain.cbegin(), chain.cend());
    HVCDTask* task = chain.last();
    for (qsizetype steps = 0; task->nextTask() && members.contains(task->nextTask()) && steps < chain.size(); ++steps)
        task = task->nextTask();
    return task;
}

void HVCDTask::joinChains(const QList<WorkingChain>& chains)
{
    HVCDTask* lastBefore = nullptr;
    for (const WorkingChain& chain : chains) {
        if (chain.isEmpty())
            continue;
        HVCDTask* first = getFirstTaskOfChain(chain);
        HVCDTask* last = getLastTaskOfChain(chain);
        first->setPrevTask(lastBefore);
        lastBefore = last;
    }
}

void HVCDTask::splitChains(const QList<WorkingChain>& chains)
{
    for (const WorkingChain& chain : chains) {
        if (chain.isEmpty())
            continue;
        getFirstTaskOfChain(chain)->setPrevTask(nullptr);
        getLastTaskOfChain(chain)->setNextTask(nullptr);
    }
}

// ---- Metrics ----------------------------------------------------------------------------------

bool HVCDTask::checkCondition1() const { return parentTask() != nullptr; }

quint64 HVCDTask::condition2Metric() const
{
    quint64 count = 0;
    qsizetype steps = walkBound(context(), 0);
    for (const HVCDTask* t = this; t && t->nextTask() && --steps > 0; t = t->nextTask()) {
        if (!t->parentTask() && t->nextTask()->numberOfAncestorTiers() == 2)
            ++count;
    }
    return count;
}

qint64 HVCDTask::condition3MetricWithAllTasks(const QList<HVCDTask*>& tasks)
{
    qint64 sum = 0;
    for (HVCDTask* task : tasks) {
        if (task->hasChildren())
            sum += condition3Faults(task);
    }
    return sum;
}

// ---- Breaking a circle ----------------------------------------------------------------------

void HVCDTask::breakCircleOfChain(const WorkingChain& tasks)
{
    if (tasks.isEmpty())
        return;
    if (tasks.size() == 1) {
        HVCDTask* only = tasks.first();
        only->setPrevTask(nullptr);
        only->setNextTask(nullptr);
        return;
    }

    // Each task as the new head: how many descendants would stand before their ancestor.
    // Walks compare identities and stop after one round (a task that is not on the closed
    // circle is no candidate). On a closed circle a task's position from the head is its
    // index in the walk from the head; a task off the circle has none (-1).
    QList<HVCDTask*> candidates;
    qint64 fewest = -1;
    QHash<const HVCDTask*, qint64> position;
    for (HVCDTask* head : tasks) {
        position.clear();
        bool closed = false;
        HVCDTask* w = head;
        for (qint64 index = 0; w && index <= tasks.size(); ++index) {
            position.insert(w, index);
            w = w->nextTask();
            if (w == head) {
                closed = true;
                break;
            }
        }
        if (!closed)
            continue;
        qint64 misplaced = 0;
        for (auto it = position.cbegin(); it != position.cend(); ++it) {
            if (!it.key()->hasChildren())
                continue;
            for (HVCDTask* d : it.key()->getDescendantTasks()) {
                if (position.value(d, -1) < it.value())
                    ++misplaced;
            }
        }
        if (fewest < 0 || misplaced < fewest) {
            fewest = misplaced;
            candidates = {head};
        } else if (misplaced == fewest) {
            candidates.append(head);
        }
    }
    if (candidates.isEmpty())
        return;

    // Among them, the one after which the creation dates fall the most.
    HVCDTask* chosen = nullptr;
    qint64 largest = 0;
    for (HVCDTask* candidate : candidates) {
        qint64 sum = 0;
        HVCDTask* t = candidate;
        for (qsizetype steps = 0; t->nextTask() && t->nextTask() != candidate && steps < tasks.size(); ++steps) {
            sum += qint64(std::trunc(secondsOrZero(t) - secondsOrZero(t->nextTask())));
            t = t->nextTask();
        }
        if (!chosen || sum > largest) {
            chosen = candidate;
            largest = sum;
        }
    }
    HVCDTask* formerPrev = chosen->prevTask();
    chosen->setPrevTask(nullptr);
    if (formerPrev && formerPrev->nextTask())
        formerPrev->setNextTask(nullptr);
}

// ---- Rebuilding the whole order ---------------------------------------------------------------

void HVCDTask::rebuildTasksUsingDate(bool usingDate, const QList<HVCDTask*>& andAllTasks,
                                     HVManagedObjectContext* inContext)
{
    if (!inContext)
        return;
    const QList<HVCDTask*> everyTask = getAllTasks_inContext(inContext);
    // The present order is read off the links as they are: sorting through the look-ups
    // would repair the chain, and this is the repair.
    const QHash<HVCDTask*, qsizetype> rank = presentOrder(everyTask);
    auto sorted = [&](QList<HVCDTask*> tasks) {
        if (usingDate) {
            std::stable_sort(tasks.begin(), tasks.end(), [](const HVCDTask* a, const HVCDTask* b) {
                const std::optional<Date> da = a->date();
                const std::optional<Date> db = b->date();
                if (!db)
                    return bool(da);
                return da && *da > *db;
            });
        } else {
            std::stable_sort(tasks.begin(), tasks.end(), [&rank](HVCDTask* a, HVCDTask* b) {
                return rank.value(a) < rank.value(b);
            });
        }
        return tasks;
    };

    QList<HVCDTask*> order;
    order.reserve(andAllTasks.size());
    QSet<HVCDTask*> placed;
    auto place = [&](HVCDTask* task) {
        if (placed.contains(task))
            return false;
        placed.insert(task);
        order.append(task);
        return true;
    };
    for (HVCDTask* top : sorted(getAllTier1CoreDataTasks_inContext(inContext))) {
        place(top);
        for (HVCDTask* child : sorted(top->childTasks())) {
            if (!place(child))
                continue;
            for (HVCDTask* grandchild : sorted(child->childTasks()))
                place(grandchild);
        }
    }
    // Tasks no top-level task reaches (their parents form a circle) stay in the chain, at
    // its end, in their present order.
    for (HVCDTask* task : sorted(everyTask))
        place(task);
    HVDisplayOrder::relink(order);
}

// ---- The repair -------------------------------------------------------------------------------

bool HVCDTask::fixTaskChain_inContext(HVManagedObjectContext* context)
{
    return fixTaskChainNumberOfRecursions(0, context);
}

bool HVCDTask::fixTaskChainNumberOfRecursions(qint32 n, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return false;
    bool changed = false;

    // 1. A task cannot be its own parent.
    for (HVCDTask* task : getAllTasks_inContext(inContext)) {
        if (task->parentTask() == task) {
            task->setParentTask(nullptr);
            changed = true;
        }
    }
    // 2. Nothing below the third tier.
    for (HVCDTask* top : getAllTier1CoreDataTasks_inContext(inContext)) {
        for (HVCDTask* child : top->childTasks()) {
            for (HVCDTask* grandchild : child->childTasks()) {
                if (grandchild != top && grandchild != child && grandchild->convertDescendantsToSiblings())
                    changed = true;
            }
        }
    }

    const QList<HVCDTask*> all = getAllTasks_inContext(inContext);
    // 3. Links to records that are gone are dropped on the holder's side.
    for (HVCDTask* task : all) {
        for (const HVToOne<HVCDTask>* link : {&Keys::nextTask, &Keys::prevTask}) {
            const HVCDTask* linked = link->get(task);
            if (linked && (!linked->isValid() || linked->isDeleted())) {
                task->setPrimitiveValue(link->key(), noTask());
                changed = true;
            }
        }
    }
    // 4. Both sides of every link agree.
    for (HVCDTask* task : all) {
        HVCDTask* next = task->nextTask();
        if (next && next->prevTask() != task) {
            next->setPrevTask(task);
            changed = true;
        }
    }
    for (HVCDTask* task : all) {
        HVCDTask* prev = task->prevTask();
        if (prev && prev->nextTask() != task) {
            prev->setNextTask(task);
            changed = true;
        }
    }
    // 5.
    if (all.isEmpty())
        return false;

    // 6. Coverage from the first task, both ways.
    QSet<HVCDTask*> visited{all.first()};
    bool circle = false;
    for (HVCDTask* t = all.first()->nextTask(); t; t = t->nextTask()) {
        if (visited.contains(t)) {
            circle = true;
            break;
        }
        visited.insert(t);
    }
    for (HVCDTask* t = all.first()->prevTask(); t && !circle; t = t->prevTask()) {
        if (visited.contains(t)) {
            circle = true;
            break;
        }
        visited.insert(t);
    }
    const bool complete = visited.size() == all.size();
    // 7.
    const qsizetype heads = inContext->count(HVEntity::Task, key("prevTask").isNil());
    const qsizetype tails = inContext->count(HVEntity::Task, key("nextTask").isNil());

    // 8.
    bool nextPass = true;
    bool conditionFailed = false;
    if (circle && !complete) {
        collectAndJoinChains(all, inContext);
    } else if (circle) {
        breakCircleOfChain(all);
    } else if (complete && heads == 1 && tails == 1) {
        nextPass = false;
        if (!orderConditionsHold(all, inContext)) {
            conditionFailed = true;
            rebuildTasksUsingDate(false, all, inContext);
        }
    } else if (!complete) {
        collectAndJoinChains(all, inContext);
    }

    const bool result = changed || circle || !complete || heads != 1 || tails != 1 || conditionFailed || n != 0;
    if (!nextPass)
        return result;
    // 9.
    if (n > 4) {
        rebuildTasksUsingDate(false, getAllTasks_inContext(inContext), inContext);
        return true;
    }
    return fixTaskChainNumberOfRecursions(n + 1, inContext) || result;
}

// ---- Colours of the old archived form ------------------------------------------------------

bool HVCDTask::migrateColors_inContext(HVManagedObjectContext* context)
{
    // The old form is an archive of the other platform's colour object; it is not decoded
    // here, so every such colour becomes black, as undecodable data does.
    bool converted = false;
    for (HVCDTask* task : getAllTasks_inContext(context)) {
        if (task->taskColor().size() > 10) {
            task->setTaskColor(ColorAdditions::intColor(QColor::fromRgbF(0.0, 0.0, 0.0, 1.0)));
            converted = true;
        }
    }
    return converted;
}
