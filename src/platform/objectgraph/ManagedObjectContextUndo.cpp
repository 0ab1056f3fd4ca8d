// Undo: registering the inverse of an event's changes per object (or for all of a large
// event's objects at once), and replaying it.
#include "platform/objectgraph/ManagedObjectContext.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"

bool ContextPrivate::undoRecord(ManagedObject* o, UndoRecord* record)
{
    auto* t = o->m_tracking.get();
    bool existedBefore = o->m_existedAtEventStart;
    bool existsNow = o->m_state == ManagedObject::State::Live;
    if (!existedBefore && !existsNow)
        return false;
    std::vector<std::pair<int, QVariant>> old;
    if (existedBefore && t)
        old = t->event;
    // A to-many record reads the set as it is: the undo keeps it as the event left the set.
    for (auto& [n, v] : old)
        if (ToManyRecord::in(v))
            v = QVariant::fromValue(ToManyRecord::from(v).frozenAt(OI::toMany(o, o->m_entity->property(n).relationship->slot)));
    if (existedBefore && existsNow && old.empty())
        return false;
    *record = {o, existedBefore, existsNow, std::move(old)};
    return true;
}

void ContextPrivate::registerUndo(ManagedObject* o)
{
    UndoRecord r;
    if (!undoRecord(o, &r))
        return;
    std::weak_ptr<bool> weakAlive = alive;
    undo->registerUndoWithTarget(o, QStringLiteral("undoChanges"), [this, weakAlive, r = std::move(r)] {
        auto a = weakAlive.lock();
        if (a && *a)
            applyUndo(r.object, r.existedBefore, r.existsNow, r.old);
    });
    undoTargets.insert(o);
}

void ContextPrivate::registerUndo(const std::vector<ManagedObject*>& objects)
{
    if (objects.size() <= kUndoCallsPerObject) {
        for (ManagedObject* o : objects)
            registerUndo(o);
        return;
    }
    std::vector<UndoRecord> records;
    records.reserve(objects.size());
    UndoRecord r;
    for (ManagedObject* o : objects)
        if (undoRecord(o, &r))
            records.push_back(std::move(r));
    if (records.empty())
        return;
    std::weak_ptr<bool> weakAlive = alive;
    // A group runs its calls last first: so do these.
    undo->registerUndoWithTarget(this, QStringLiteral("undoChanges"),
                                 [this, weakAlive, records = std::move(records)] {
                                     auto a = weakAlive.lock();
                                     if (!a || !*a)
                                         return;
                                     for (auto it = records.crbegin(); it != records.crend(); ++it)
                                         applyUndo(it->object, it->existedBefore, it->existsNow, it->old);
                                 });
    undoTargets.insert(this);
}

void ContextPrivate::applyUndo(ManagedObject* o, bool existedBefore, bool existedAfter,
                               const std::vector<std::pair<int, QVariant>>& oldValues)
{
    if (o->m_context != this || o->m_state == ManagedObject::State::Invalid)
        return;
    touch(o);
    if (existedBefore && !existedAfter)
        o->m_state = ManagedObject::State::Live;
    else if (!existedBefore && existedAfter)
        o->m_state = ManagedObject::State::Gone;
    if (existedBefore && !unreadChanged.isEmpty())
        completeUnreadChanged(o); // the old sets are read against the whole sets
    if (existedBefore)
        for (const auto& [n, v] : oldValues)
            setProperty(o, n, OI::recordedValue(o, n, v), Notify);
    // Registers the redo of this call now; the objects-did-change report waits for the
    // end of the replayed group (the next processing outside a replay).
    ++replaying;
    processPendingChanges();
    --replaying;
}

void ContextPrivate::forgetUndo()
{
    if (undo && !undoTargets.isEmpty())
        undo->removeAllActionsWithTargets(undoTargets); // one walk of the history for all
    undoTargets.clear();
}
