// Saving to the store, and the ends of a context's changes: rollback and reset.
#include "platform/objectgraph/ManagedObjectContext.h"
#include "platform/objectgraph/FreeObjects.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"
#include "platform/objectgraph/StoreRowWrites.h"

#include <tuple>

// Writes a context's pending changes to its SQLite store in one transaction, or throws them away.
// The shared input is the dirty list, where an object's state and m_hasRow tell what it needs:
// Live without a row is an insert, Gone with a row a delete, Live with a row an update. save()
// settles pending changes, then goes to the parent context or the store; rollback() reads the same
// flags to undo changes. A store save updates flags and tracking only after the commit, so a
// failed one leaves the changes pending.
void ContextPrivate::markSaved()
{
    for (ManagedObject* o : dirty) {
        o->m_inDirty = false;
        if (o->m_tracking)
            o->m_tracking->committed.clear();
    }
    dirty.clear();
}

// Unlike markSaved, which keeps each tracking record and empties it, this frees the records and
// also forgets the event's objects and pending deletes. Values stay as they are, so rollback has
// to restore them first.
void ContextPrivate::clearTracking()
{
    for (ManagedObject* o : dirty) {
        o->m_tracking.reset();
        o->m_inDirty = false;
    }
    for (ManagedObject* o : eventObjects)
        o->m_inEvent = false;
    dirty.clear();
    eventObjects.clear();
    pendingDeletes.clear();
    unreported.clear();
}

bool ContextPrivate::saveToStore(StoreError* error)
{
    CoordinatorPrivate* c = store();
    if (!c || !c->db) {
        if (error) {
            error->code = StoreErrorCode::NoStore;
            error->message = QStringLiteral("The context has no store.");
        }
        return false;
    }
    std::vector<ManagedObject*> inserted, deleted, updated;
    // An object created and deleted since the last save is Gone without a row; it fits no branch,
    // so nothing is written for it.
    for (ManagedObject* o : dirty) {
        if (o->m_state == ManagedObject::State::Live && !o->m_hasRow)
            inserted.push_back(o);
        else if (o->m_state == ManagedObject::State::Gone && o->m_hasRow)
            deleted.push_back(o);
        else if (o->m_state == ManagedObject::State::Live)
            updated.push_back(o);
    }
    QMutexLocker lock(&c->mutex);
    if (c->readOnly) {
        if (error) {
            error->code = StoreErrorCode::SaveFailed;
            error->message = QStringLiteral("The store was opened read-only.");
            error->sqliteCode = SQLITE_READONLY;
        }
        return false;
    }
    // Objects given keys by this save, with what they had before (minus their temporary
    // number), given back when the save fails.
    std::vector<std::pair<ManagedObject*, qint64>> assigned;
    // Captures the list by reference, so it puts back just the keys handed out so far: an object
    // moved from -7 to 41 gets -7 again. The caller sees SaveFailed whatever the cause, with the
    // cause's text in the message.
    auto failed = [&](const StoreError& e) {
        c->rollback();
        for (auto [o, before] : assigned)
            o->m_pk = before;
        if (error) {
            *error = e;
            if (error->code != StoreErrorCode::SaveFailed) {
                error->code = StoreErrorCode::SaveFailed;
            }
            error->message = QStringLiteral("The data could not be saved. %1").arg(e.message);
        }
        return false;
    };
    StoreError e;
    const bool large = inserted.size() + updated.size() + deleted.size() > CoordinatorPrivate::kLargeSaveRows;
    if (!large)
        c->releaseHeldCache();
    CoordinatorPrivate::LargeCache cache(c, large, CoordinatorPrivate::AfterLargeCache::Hold);
    if (!c->begin(&e))
        return failed(e);
    QHash<const EntityDescription*, std::vector<ManagedObject*>> needKeys;
    for (auto* o : inserted)
        if (o->m_pk <= 0)
            needKeys[o->m_entity].push_back(o);
    // One allocation per entity covers a run of keys: with first = 41, three objects get 41, 42
    // and 43. This has to precede the gathering below, which copies keys into rows and links.
    for (auto it = needKeys.begin(); it != needKeys.end(); ++it) {
        qint64 first = 0;
        if (!c->allocateKeys(it.key(), qint64(it->size()), &first, &e))
            return failed(e);
        for (auto* o : *it) {
            assigned.emplace_back(o, o->m_pk);
            o->m_pk = first++;
        }
    }
    std::vector<NewRow> newRows;
    std::vector<RowWrite> rows;
    std::vector<JoinWrite> joins;
    newRows.reserve(inserted.size());
    rows.reserve(updated.size() + deleted.size());
    for (auto* o : inserted) {
        newRows.push_back({o->m_pk, o});
        // A many-to-many link is queued from its owning side only, so it is not written twice when
        // both ends are new.
        for (const auto& r : o->m_entity->relationships())
            if (r.toMany && CoordinatorPrivate::joinOwner(&r) == &r)
                for (auto* x : OI::toMany(o, r.slot))
                    if (x->m_pk > 0)
                        joins.push_back({&r, o->m_pk, x->m_pk, true, true});
    }
    // The new rows' links in their tables' key order (all of them additions: their order is free).
    std::sort(joins.begin(), joins.end(), [](const JoinWrite& a, const JoinWrite& b) {
        return std::tie(a.relationship, a.source, a.destination) < std::tie(b.relationship, b.source, b.destination);
    });
    for (auto* o : updated) {
        RowWrite w;
        w.entity = o->m_entity;
        w.pk = o->m_pk;
        w.op = RowWrite::Update;
        std::vector<int> numbers = SI::changedNumbers(this, o);
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers) {
            PropertyRef p = o->m_entity->property(n);
            if (p.attribute) {
                w.values.emplace_back(n, OI::attr(o, p.attribute));
            } else if (!p.relationship->toMany) {
                w.values.emplace_back(n, SI::keyOf(OI::toOne(o, p.relationship->slot)));
            } else if (CoordinatorPrivate::joinOwner(p.relationship) == p.relationship) {
                QVariant old;
                for (const auto& [k, v] : o->m_tracking->committed)
                    if (k == n)
                        old = v;
                // Only the difference is written: with A and B recorded and B and C now, C becomes
                // an added link, A a removed one, and B is not touched.
                std::vector<ManagedObject*> added, removed;
                OI::difference(old, OI::toMany(o, p.relationship->slot), &added, &removed);
                for (auto* x : added)
                    if (x->m_pk > 0)
                        joins.push_back({p.relationship, o->m_pk, x->m_pk, true, true});
                for (auto* x : removed)
                    if (x->m_pk > 0)
                        joins.push_back({p.relationship, o->m_pk, x->m_pk, false, true});
            }
        }
        // An object whose changes are all in to-many sets has no column to update, so it gets no
        // row write.
        if (!w.values.empty())
            rows.push_back(std::move(w));
    }
    for (auto* o : deleted) {
        RowWrite w;
        w.entity = o->m_entity;
        w.pk = o->m_pk;
        w.op = RowWrite::Delete;
        rows.push_back(std::move(w));
        for (const auto& r : o->m_entity->relationships())
            if (r.isManyToMany()) {
                // A deleted object queues one entry per many-to-many relationship, not one per
                // link, so the destination stays 0. The entry names the owning relationship, and
                // its last field tells whether this key is on the owning side.
                bool owner = CoordinatorPrivate::joinOwner(&r) == &r;
                joins.push_back({owner ? &r : r.inverse, o->m_pk, 0, false, owner});
            }
    }
    if (!writeNewRows(c, newRows, &e) || !c->write(rows, joins, &e) || !c->commit(&e))
        return failed(e);
    lock.unlock();
    // Objects become findable by their new key only after the commit; a failed save would
    // otherwise leave entries for keys that were taken back.
    for (auto* o : inserted) {
        o->m_hasRow = true;
        state(o->m_entity).byPk.insert(o->m_pk, o);
    }
    for (auto* o : deleted)
        o->m_hasRow = false;
    markSaved();
    return true;
}

bool ManagedObjectContext::save(StoreError* error)
{
    d->processPendingChanges();
    bool any = false;
    for (auto* o : d->dirty)
        if (o->hasChanges()) {
            any = true;
            break;
        }
    // Push hooks run inside the save to the parent, so a child with a hook goes there even when it
    // has no changes.
    if (!any && !(d->parent && (d->parentPushBefore || d->parentPushAfter))) {
        d->markSaved();
        return true;
    }
    return d->parent ? d->saveToParent(error) : d->saveToStore(error);
}

// The name is kept for later saves too. A non-empty one makes the push a single named undo group,
// if the parent has an undo manager that is registering; an empty one makes no group.
void ManagedObjectContext::setParentUndoActionName(const QString& name)
{
    d->parentUndoActionName = name;
}

// Both run on the parent's side of the push, the second after the parent has processed its changes
// and closed the undo group.
void ManagedObjectContext::setParentPushHooks(std::function<void()> before, std::function<void()> after)
{
    d->parentPushBefore = std::move(before);
    d->parentPushAfter = std::move(after);
}

void ManagedObjectContext::rollback()
{
    // What the rollback changes, reported once it is done (ObjectsDidChange.h).
    ObjectList inserted, updated, deleted;
    // The old sets are read against the whole sets.
    for (size_t i = 0; i < d->dirty.size() && !d->unreadChanged.isEmpty(); ++i)
        d->completeUnreadChanged(d->dirty[i]);
    // Sorted before anything is restored, since the loop below flips the states. The lists are the
    // reverse of a save's: an unsaved new object is reported as deleted, a deleted one with a row
    // as inserted.
    for (ManagedObject* o : d->dirty) {
        if (o->m_state == ManagedObject::State::Live && !o->m_hasRow)
            deleted.append(o);
        else if (o->m_state == ManagedObject::State::Gone && o->m_hasRow)
            inserted.append(o);
        else if (o->m_state == ManagedObject::State::Live && o->hasChanges())
            updated.append(o);
    }
    for (auto it = d->dirty.rbegin(); it != d->dirty.rend(); ++it) {
        ManagedObject* o = *it;
        static const std::vector<std::pair<int, QVariant>> none;
        for (const auto& [n, old] : o->m_tracking ? o->m_tracking->committed : none) {
            PropertyRef p = o->m_entity->property(n);
            if (p.attribute) {
                // The index entry is taken out while the object still has the current value, and
                // added again under the old one.
                if (p.attribute->indexed)
                    d->indexRemove(o, p.attribute);
                OI::setAttr(o, p.attribute, old);
                if (p.attribute->indexed)
                    d->indexAdd(o, p.attribute);
            } else if (!p.relationship->toMany) {
                // Links are put back directly, with no upkeep of the inverse, so each end depends
                // on its own record.
                OI::toOne(o, p.relationship->slot) = og::objectOf(old);
            } else {
                const ObjectList before = OI::recordedList(old, OI::toMany(o, p.relationship->slot));
                OI::toMany(o, p.relationship->slot).assign(before.begin(), before.end());
            }
        }
        if (o->m_state == ManagedObject::State::Live && !o->m_hasRow)
            o->m_state = ManagedObject::State::Gone;
        else if (o->m_state == ManagedObject::State::Gone && o->m_hasRow)
            o->m_state = ManagedObject::State::Live;
    }
    // Has to follow the loop, which reads the tracking records and the dirty list. Observers are
    // told last, when values and states are back.
    d->clearTracking();
    d->forgetUndo();
    d->noteChangesEverywhere();
    d->postObjectsDidChange(inserted, updated, deleted);
}

void ManagedObjectContext::reset()
{
    d->forgetUndo();
    d->clearTracking();
    for (auto* o : d->owned) {
        o->m_state = ManagedObject::State::Invalid;
        o->m_context = nullptr;
        o->m_tracking.reset();
    }
    // The objects stay in memory (pointers to them stay readable as invalid objects).
    d->graveyard.insert(d->graveyard.end(), d->owned.begin(), d->owned.end());
    d->owned.clear();
    for (auto& st : d->entities) {
        // The change count survives the wipe, so it does not start over for anyone comparing it
        // with an earlier reading.
        const quint64 changes = st.changes;
        st = ContextPrivate::EntityState();
        st.changes = changes;
        st.changedUnnamed();
    }
    d->joinsLoaded.clear();
    d->toManyRead.clear();
    d->toManyReads.clear();
    d->rowReads.clear();
    d->unreadChanged.clear();
    d->linksAddedUnread.clear();
    d->byTempId.clear();
    // Swapping with an empty vector gives its memory back; clear() would keep the capacity.
    std::vector<ManagedObject*>().swap(d->parentBySeq);
    std::vector<ManagedObject*>().swap(d->copyByParentSeq);
    d->observers.clear();
}

// reset() first moves the owned objects to the graveyard, so that one list then holds every object
// to destroy.
void ContextPrivate::freeObjects(ManagedObjectContext& context)
{
    context.reset();
    ContextPrivate* d = context.d.get();
    // Anchors are emptied before the objects go, so none is left pointing at a destroyed one.
    for (const auto& anchor : std::as_const(d->anchors))
        anchor->object.store(nullptr);
    d->anchors.clear();
    // The objects' memory belongs to the arena, so only the destructor runs here; the arena is
    // cleared last, when nothing in it is needed.
    for (auto* o : d->graveyard)
        o->~ManagedObject();
    std::vector<ManagedObject*>().swap(d->graveyard);
    std::vector<ManagedObject*>().swap(d->owned);
    d->arena.clear();
}

// After reset() alone, old pointers can still be read as invalid objects; after this call they
// dangle and must not be used.
void resetAndFreeObjects(ManagedObjectContext& context)
{
    ContextPrivate::freeObjects(context);
}
