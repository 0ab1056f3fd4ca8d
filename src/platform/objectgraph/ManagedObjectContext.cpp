// The context's objects: construction, slots, faults, events and deletion, and the public
// members that do not belong to saving, fetching, threads or undo (those are in
// ManagedObjectContextSave/Fetch/Threads/Undo/Changes.cpp).
#include "platform/objectgraph/ManagedObjectContext.h"

#include "platform/NotificationCenter.h"
#include "platform/objectgraph/ObjectGraphPrivate.h"
#include "platform/ThreadHandoff.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <atomic>

namespace {
// Shared by all contexts, which may insert from several threads, hence atomic. It starts at 1 so
// that the negated number is below zero and never looks like a row's key.
std::atomic<qint64> g_nextTempId{1};
} // namespace

// --- construction ------------------------------------------------------------------------

ContextPrivate::ContextPrivate(ManagedObjectContext* q_, ConcurrencyType type_) : q(q_), type(type_) {}

// Tears down in a fixed order: first the alive flag and the callbacks that could still reach this
// context, then the undo actions, then the objects, and last the blocks of default values.
ContextPrivate::~ContextPrivate()
{
    *alive = false;
    if (checkpointObserver)
        NotificationCenter::defaultCenter().removeObserver(checkpointObserver);
    if (eventEndScheduled)
        Scheduler::shared().cancelAll(this);
    forgetUndo();
    // Every owned object is detached before the first one is destroyed, so code run by a
    // destructor finds null values instead of a context half taken down.
    for (auto* o : owned) {
        o->m_context = nullptr;
        o->m_state = ManagedObject::State::Invalid;
    }
    // Weak handles can outlive the context; emptying their anchors keeps them from pointing into
    // the arena's memory.
    for (const auto& anchor : std::as_const(anchors))
        anchor->object.store(nullptr);
    // The objects live in the arena: destroyed here, their memory freed with it.
    for (auto* list : {&owned, &graveyard})
        for (auto* o : *list)
            o->~ManagedObject();
    for (const auto& [e, block] : defaultValues)
        if (block) {
            // The block is a raw char array, so delete[] runs no QString destructors; the texts
            // must be destroyed by hand first.
            OI::destroyTexts(block, e);
            delete[] block;
        }
}

CoordinatorPrivate* ContextPrivate::store() const
{
    return coordinator ? coordinator->d.get() : nullptr;
}

ManagedObject* ContextPrivate::newObject(const EntityDescription* e)
{
    // The object and its value block in one piece of the arena.
    char* memory = static_cast<char*>(arena.allocate(e->objectSize() + e->valueBlockSize()));
    // The object is built at the start of the piece and its values follow objectSize() bytes in:
    // with sizes 48 and 40, one piece of 88 bytes has the values at offset 48.
    ManagedObject* o = e->constructObject(memory);
    o->m_entity = e;
    o->m_context = this;
    OI::initValues(o, memory + e->objectSize());
    owned.push_back(o);
    ++state(e).objects;
    return o;
}

// Keeps one object per row: a key met before returns the same pointer, whatever its state. A new
// one stays a Fault, the state objects start in, and no values are loaded here.
ManagedObject* ContextPrivate::faultFor(const EntityDescription* e, qint64 pk)
{
    auto& st = state(e);
    if (auto* o = st.byPk.value(pk, nullptr))
        return o;
    ManagedObject* o = newObject(e);
    o->m_pk = pk;
    o->m_hasRow = true;
    st.byPk.insert(pk, o);
    return o;
}

// Converts an entity's defaults once, for its first object, and keeps the resulting attribute
// bytes as a template that later objects copy. It must run before anything else sets values on the
// object, or those would end up in the template.
void ContextPrivate::setDefaults(ManagedObject* o, const EntityDescription* e)
{
    const auto i = size_t(e->index());
    // The cache is indexed by entity number and grows on demand: index 4 with two entries present
    // makes it five, the new ones empty.
    if (i >= defaultValues.size())
        defaultValues.resize(i + 1, {nullptr, nullptr});
    char* values = OI::values(o, e);
    if (char* defaults = defaultValues[i].first == e ? defaultValues[i].second : nullptr) {
        // copyAttributes also fills raw memory further down, so it constructs texts instead of
        // assigning them. Those already in place have to be destroyed first.
        OI::destroyTexts(values, e); // its new, empty ones
        OI::copyAttributes(values, defaults, e);
        return;
    }
    for (const auto& a : e->attributes())
        OI::setAttr(o, &a, og::coerce(a.defaultValue, a.type));
    if (defaultValues[i].second)
        return; // another model's entity of the same index: defaults as above
    auto* block = new char[OI::attributeBytes(e)];
    OI::copyAttributes(block, values, e);
    defaultValues[i] = {e, block};
}

void ContextPrivate::appendOrdered(ManagedObject* o)
{
    // m_seq rises with each arrival and ordered keeps the same sequence. The attributes should
    // hold their values by now, as insertNewObject ensures, because the indexes take the object in
    // below.
    o->m_seq = nextSeq++;
    auto& st = state(o->m_entity);
    st.ordered.push_back(o);
    if (st.indexes.isEmpty() && st.orderedIndexes.empty())
        return;
    for (const AttributeDescription& a : o->m_entity->attributes())
        if (a.indexed)
            indexAdd(o, &a);
}

// --- events and deletion -----------------------------------------------------------------

void ContextPrivate::scheduleEventEnd()
{
    // Only main-queue contexts end their events by themselves; others depend on
    // processPendingChanges being called. One scheduled call covers all changes up to it, and a
    // pass already running needs none.
    if (type != ConcurrencyType::MainQueue || eventEndScheduled || processing)
        return;
    eventEndScheduled = true;
    std::weak_ptr<bool> weakAlive = alive;
    Scheduler::shared().scheduleAfter(this, QStringLiteral("processPendingChanges"), 0, [this, weakAlive] {
        auto a = weakAlive.lock();
        if (!a || !*a)
            return;
        // Cleared before the pass, so that changes made by observers of its notification can
        // schedule the next one.
        eventEndScheduled = false;
        processPendingChanges();
    });
}

// Closes the current event: cuts the links of deleted objects and follows cascades, notes what
// changed, registers undo, clears the event marks and posts the notification. A call from within
// the pass returns at once.
void ContextPrivate::processPendingChanges()
{
    if (processing)
        return;
    processing = true;
    // Walked by index because a cascade appends to this vector, which would break iterators. If A
    // cascades to B, the size goes from 1 to 2 and B is handled at i = 1. Cycles end, since
    // deleteObject ignores an object that is no longer Live.
    for (size_t i = 0; i < pendingDeletes.size(); ++i) {
        ManagedObject* o = pendingDeletes[i];
        if (o->m_state != ManagedObject::State::Gone)
            continue; // undeleted meanwhile
        for (const auto& r : o->m_entity->relationships()) {
            if (r.toMany) {
                // Members not read yet must be loaded too, or they would miss the cascade and keep
                // their link to the deleted object.
                ensureToManyComplete(o, &r);
                const ToManySet& set = OI::toMany(o, r.slot);
                // removeFromMany changes the set itself, so the loop runs over a copy.
                std::vector<ManagedObject*> items(set.begin(), set.end());
                for (auto* x : items) {
                    if (r.deleteRule == DeleteRule::Cascade)
                        q->deleteObject(x);
                    removeFromMany(o, &r, x, Inverse | Notify);
                }
            } else if (ManagedObject* t = OI::toOne(o, r.slot)) {
                // deleteObject only marks and queues the target; the target's own links are cut
                // when the outer loop reaches it.
                if (r.deleteRule == DeleteRule::Cascade)
                    q->deleteObject(t);
                setToOne(o, &r, nullptr, Inverse | Notify);
            }
        }
    }
    pendingDeletes.clear();
    bool reg = undo && undo->isUndoRegistrationEnabled();
    // Registering may run code that changes objects again (it should not); take the list.
    std::vector<ManagedObject*> objects;
    objects.swap(eventObjects);
    // Has to come before the loop that clears the event records, because the comparison reads
    // them.
    noteEventChanges(objects);
    if (reg)
        registerUndo(objects);
    for (ManagedObject* o : objects) {
        o->m_inEvent = false;
        if (o->m_tracking)
            o->m_tracking->event.clear();
    }
    // Reset before posting, so that observers may change objects and have those changes processed
    // in turn. During a replay nothing is posted and the notes stay in unreported.
    processing = false;
    if (!replaying)
        postObjectsDidChange();
}

void ContextPrivate::noteEventChanges(const std::vector<ManagedObject*>& objects)
{
    if (objects.empty())
        return;
    auto changed = [](const ManagedObject* o) {
        // An object that is new or no longer Live counts as changed without a look at its values.
        // For the rest the records decide, so a value set and set back within the event is no
        // change.
        if (!o->m_existedAtEventStart || o->m_state != ManagedObject::State::Live)
            return true;
        if (o->m_tracking)
            for (const auto& [n, old] : o->m_tracking->event)
                if (!OI::holds(o, n, old))
                    return true;
        return false;
    };
    // Events of an undo replay add up to one report: an object met again keeps its first
    // existence and collects whether anything changed.
    QHash<const ManagedObject*, size_t> at;
    // Maps each object already noted to its position, so that a second event updates the entry
    // instead of adding another.
    for (size_t i = 0; i < unreported.size(); ++i)
        at.insert(unreported[i].object, i);
    for (ManagedObject* o : objects) {
        auto it = at.constFind(o);
        if (it != at.constEnd())
            unreported[it.value()].changed = unreported[it.value()].changed || changed(o);
        else
            unreported.push_back({o, o->m_existedAtEventStart, changed(o)});
    }
}

void ContextPrivate::postObjectsDidChange()
{
    if (unreported.empty())
        return;
    std::vector<ChangeNote> notes;
    // The list is taken over first: observers may cause new notes while this report is being
    // posted, and those belong to the next one.
    notes.swap(unreported);
    ObjectList inserted, updated, deleted;
    for (const auto& n : notes) {
        ManagedObject* o = n.object;
        // An object may have lost its context since it was noted; it is no longer reported.
        if (o->m_context != this)
            continue;
        bool live = o->m_state == ManagedObject::State::Live;
        // Sorts by existence before and after. New and Live is inserted, existing and Gone is
        // deleted, existing, Live and changed is updated. An object both inserted and deleted in
        // between shows up nowhere.
        if (!n.existedBefore) {
            if (live)
                inserted.append(o);
        } else if (o->m_state == ManagedObject::State::Gone) {
            deleted.append(o);
        } else if (live && n.changed) {
            updated.append(o);
        }
    }
    postObjectsDidChange(inserted, updated, deleted);
}

void ContextPrivate::postObjectsDidChange(const ObjectList& inserted, const ObjectList& updated,
                                          const ObjectList& deleted)
{
    if (inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty())
        return;
    ObjectsDidChange change{q, inserted, updated, deleted};
    NotificationCenter::defaultCenter().post(QLatin1String(kObjectsDidChangeNotification),
                                             static_cast<const ManagedObjectContext*>(q), change.userInfo());
}

// --- public interface --------------------------------------------------------------------

static void initContext(ContextPrivate* d)
{
    d->entities.resize(d->model ? d->model->entities().size() : 0);
    if (d->type == ConcurrencyType::PrivateQueue) {
        d->thread = new QThread();
        d->thread->setObjectName(QStringLiteral("ManagedObjectContext"));
        d->threadObject = new og::CallReceiver();
        // QObject allows this move only from the thread the object lives in, here the creating
        // one. Calls posted to the receiver then run on the context's own thread.
        d->threadObject->moveToThread(d->thread);
        d->thread->start();
    } else if (auto* app = QCoreApplication::instance(); app && QThread::currentThread() == app->thread()) {
        d->mainReceiver = new og::CallReceiver();
    }
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, PersistentStoreCoordinator* coordinator)
    : d(std::make_unique<ContextPrivate>(this, type))
{
    d->coordinator = coordinator;
    d->model = coordinator ? coordinator->managedObjectModel() : nullptr;
    initContext(d.get());
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, ManagedObjectContext* parent)
    : d(std::make_unique<ContextPrivate>(this, type))
{
    d->parent = parent ? parent->d.get() : nullptr;
    d->coordinator = parent ? parent->d->coordinator : nullptr;
    d->model = parent ? parent->d->model : nullptr;
    initContext(d.get());
}

ManagedObjectContext::~ManagedObjectContext()
{
    // Done while d still exists, because work in the queue may use the context.
    finishQueuedWork();
    delete d->mainReceiver;
}

void ManagedObjectContext::finishQueuedWork()
{
    // Covers contexts without a thread and also a second call, since the pointer is nulled at the
    // end.
    if (!d->thread)
        return;
    // Let queued work finish (it may need the main thread meanwhile).
    og::CallReceiver::post(d->threadObject, [t = d->thread] {
        // The quit is queued like other work, so calls posted earlier run before it. This release
        // pairs with the acquire made after the thread has ended.
        ThreadHandoff::release(t);
        t->quit();
    });
    // Waits in slices of 5 ms and runs main-thread calls in between; one long wait would deadlock
    // with queued work that is itself waiting for the main thread.
    while (!d->thread->wait(5))
        og::drainMainThreadCalls();
    ThreadHandoff::acquire(d->thread);
    // Deleted only after the thread has finished, when no call can be running on the receiver.
    delete d->threadObject;
    delete d->thread;
    d->threadObject = nullptr;
    d->thread = nullptr;
}

void ManagedObjectContext::cancel()
{
    // Only sets a flag. Running work stops if it asks isCancelled itself.
    d->cancelled.store(true);
}

bool ManagedObjectContext::isCancelled() const
{
    // Relaxed order is enough, as the flag announces no other data.
    return d->cancelled.load(std::memory_order_relaxed);
}

ConcurrencyType ManagedObjectContext::concurrencyType() const
{
    return d->type;
}
PersistentStoreCoordinator* ManagedObjectContext::persistentStoreCoordinator() const
{
    return d->coordinator;
}
ManagedObjectContext* ManagedObjectContext::parentContext() const
{
    return d->parent ? d->parent->q : nullptr;
}
const ManagedObjectModel* ManagedObjectContext::managedObjectModel() const
{
    return d->model;
}
QObject* ManagedObjectContext::delegateObject() const
{
    return d->delegate.data();
}
void ManagedObjectContext::setDelegateObject(QObject* delegate)
{
    d->delegate = delegate;
}
UndoRegistrar* ManagedObjectContext::undoManager() const
{
    return d->undo;
}

void ManagedObjectContext::setUndoManager(UndoRegistrar* undoManager)
{
    if (d->undo == undoManager)
        return;
    // Done while d->undo still names the old manager, before it is replaced.
    d->forgetUndo();
    if (d->checkpointObserver)
        NotificationCenter::defaultCenter().removeObserver(d->checkpointObserver);
    d->checkpointObserver = 0;
    d->undo = undoManager;
    if (undoManager && d->type == ConcurrencyType::MainQueue) {
        // The notification carries a bare address. With multiple inheritance the UndoRegistrar
        // part can start some bytes into the full object, so both addresses are kept; dynamic_cast
        // to void pointer gives the start of the full object.
        const void* ids[2] = {undoManager, dynamic_cast<const void*>(undoManager)};
        std::weak_ptr<bool> weakAlive = d->alive;
        ContextPrivate* dd = d.get();
        d->checkpointObserver = NotificationCenter::defaultCenter().addObserver(
            nullptr, NSUndoManagerCheckpointNotification, nullptr,
            [dd, weakAlive, ids](const Notification& n) {
                auto a = weakAlive.lock();
                if (a && *a && (n.object == ids[0] || n.object == ids[1]))
                    dd->processPendingChanges();
            });
    }
}

ManagedObject* ManagedObjectContext::insertNewObject(const QString& entityName)
{
    const EntityDescription* e = d->model ? d->model->entity(entityName) : nullptr;
    if (!e) {
        qWarning() << "ManagedObjectContext: cannot insert unknown entity" << entityName;
        return nullptr;
    }
    ManagedObject* o = d->newObject(e);
    const qint64 tempId = g_nextTempId.fetch_add(1);
    o->m_pk = -tempId;
    d->setDefaults(o, e);
    // Must come before the state turns Live, so that touch still sees an object that was not
    // there.
    d->touch(o); // did not exist when the event began
    o->m_state = ManagedObject::State::Live;
    // Filed under the positive number: the object with m_pk -7 is found at 7.
    d->byTempId.insert(tempId, o);
    // Every to-many of a new object is complete (empty); nothing needs loading.
    d->appendOrdered(o);
    // Comes last, when defaults, state and indexes are in place, so a subclass can set values and
    // relationships as on any other object.
    o->awakeFromInsert();
    return o;
}

// Marks the object and queues it; its links stay until processPendingChanges cuts them. Null and
// objects of another context are ignored.
void ManagedObjectContext::deleteObject(ManagedObject* o)
{
    if (!o || o->m_context != d.get())
        return;
    // Loads the values while the object is still a fault, since a deleted object goes on reading
    // its attributes. If the row is missing, the object doesn't become Live and there is nothing
    // to delete.
    d->fire(o);
    if (o->m_state != ManagedObject::State::Live)
        return;
    d->touch(o);
    o->m_state = ManagedObject::State::Gone;
    d->pendingDeletes.push_back(o);
}

void ManagedObjectContext::processPendingChanges()
{
    d->processPendingChanges();
}

bool ManagedObjectContext::hasChanges() const
{
    // A queued deletion has cascades and link cuts still to come, so it counts even before they
    // have touched other objects.
    if (!d->pendingDeletes.empty())
        return true;
    // The list can also hold objects whose values were set back, so each one is asked.
    for (auto* o : d->dirty)
        if (o->hasChanges())
            return true;
    return false;
}

ObjectList ManagedObjectContext::insertedObjects() const
{
    ObjectList r;
    for (auto* o : d->dirty)
        if (o->m_state == ManagedObject::State::Live && !o->m_hasRow)
            r.append(o);
    return r;
}

ObjectList ManagedObjectContext::updatedObjects() const
{
    ObjectList r;
    for (auto* o : d->dirty)
        if (o->isUpdated())
            r.append(o);
    return r;
}

ObjectList ManagedObjectContext::deletedObjects() const
{
    ObjectList r;
    // The row test leaves out objects that were never saved or whose deletion already was: only
    // rows still to be removed remain.
    for (auto* o : d->dirty)
        if (o->m_state == ManagedObject::State::Gone && o->m_hasRow)
            r.append(o);
    return r;
}

qsizetype ManagedObjectContext::registeredObjectCount() const
{
    qsizetype n = 0;
    for (const auto& st : d->entities)
        for (auto* o : st.ordered)
            n += o->m_state == ManagedObject::State::Live ? 1 : 0;
    return n;
}
