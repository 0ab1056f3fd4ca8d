// A scratch pad of objects over a store (or over a parent context). Subclassable: the
// application's context class derives from it and adds a typed delegate.
//
// Change tracking: every change made through an object's setters is recorded twice: since
// the last save (`changedValues`, inserted/updated/deleted sets, `hasChanges`) and since
// pending changes were last processed (`changedValuesForCurrentEvent`). Both sides of a
// relationship record a change of the link.
//
// processPendingChanges: applies the delete rules of objects deleted since the last call
// (nullify: the object leaves every relationship; cascade: the objects on the other side
// are deleted too), then, when the context has an undo manager and registration is
// enabled, registers one undo call per changed object with the manager (target: the
// object, operation name "undoChanges"; an event of more than a thousand changed objects
// registers one call for them all, target: the context), and starts a new event. It is
// cheap when nothing changed and may be called at any time, also in the middle of an
// operation. It runs by itself before a save, before a fetch (deleted objects must be out
// of relationships), and at the end of the event: the first change of an event schedules
// a 0-delay call through Scheduler::shared() (main-queue contexts only). Undo calls
// replay through the context, so change tracking and the next save see them, and
// registering their own inverse gives redo. When an event changed anything, processing
// posts the objects-did-change notification with the inserted, updated and deleted
// objects (ObjectsDidChange.h).
//
// Undo checkpoints: a main-queue context also processes its pending changes when its undo
// manager posts NSUndoManagerCheckpointNotification (platform/UndoRegistrar.h) with itself
// as the object on the default NotificationCenter, as the manager does when it opens a
// nested group, closes a group, undoes and redoes. So changes made inside an explicit group are registered in
// that group before it closes.
//
// Threads: a MainQueue context is used on the main thread only. A PrivateQueue context
// runs work with perform (asynchronously, on its own thread) or performAndWait
// (synchronously; on the calling thread when the context is idle). Its objects may be
// touched only inside those calls.
//
// A parent context must outlive its children. While a worker runs a child's work, the main
// thread must keep turning its event loop (or wait in performAndWait): a child reaches a
// main-queue parent by a call queued to the main thread.
//
// Parent and child: a context made with a parent reads the parent's objects (as they are,
// pending changes included) and its save pushes its changes into the parent instead of
// the store; the parent's changes are then saved by saving the parent. Changes to objects
// the parent deleted meanwhile are dropped. Merge policy everywhere: values changed in
// memory win over the values found in the store or parent, property by property.
#pragma once

#include "platform/objectgraph/FetchRequest.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ManagedObjectID.h"
#include "platform/objectgraph/RowFilter.h"
#include "platform/objectgraph/StoreError.h"
#include "platform/UndoRegistrar.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class PersistentStoreCoordinator;
struct ContextPrivate;

enum class ConcurrencyType { MainQueue, PrivateQueue };

class ManagedObjectContext
{
public:
    // A context on a store.
    ManagedObjectContext(ConcurrencyType type, PersistentStoreCoordinator* coordinator);
    // A child of `parent` (normally the main context).
    ManagedObjectContext(ConcurrencyType type, ManagedObjectContext* parent);
    virtual ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    ConcurrencyType concurrencyType() const;
    PersistentStoreCoordinator* persistentStoreCoordinator() const;
    ManagedObjectContext* parentContext() const;
    const ManagedObjectModel* managedObjectModel() const;

    // A weak link to an application object; the context does not keep it alive.
    QObject* delegateObject() const;
    void setDelegateObject(QObject* delegate);

    // Not owned. nullptr: no undo registration.
    UndoRegistrar* undoManager() const;
    void setUndoManager(UndoRegistrar* undoManager);

    // Objects.
    ManagedObject* insertNewObject(const QString& entityName);
    template <class T>
    T* insertNew(const QString& entityName)
    {
        return dynamic_cast<T*>(insertNewObject(entityName));
    }
    void deleteObject(ManagedObject* object);
    void processPendingChanges();

    bool hasChanges() const;
    ObjectList insertedObjects() const;
    ObjectList updatedObjects() const;
    ObjectList deletedObjects() const;
    qsizetype registeredObjectCount() const;

    // Writes every change in one transaction (or pushes it into the parent). On failure
    // nothing is written, the context keeps all its changes and `error` says why.
    bool save(StoreError* error = nullptr);
    // For a child context: the undo action name under which a save of this context is
    // registered in the parent as one undo group (empty: the parent's changes land in
    // whatever group is open there).
    void setParentUndoActionName(const QString& name);
    // For a child context: work run on the parent's queue in the same call as a save's
    // push into it, `before` ahead of the push (and of its undo group), `after` once the
    // push and its group are done; nothing else of the parent's queue runs between them.
    // With hooks set, a save with no changes still makes that call.
    void setParentPushHooks(std::function<void()> before, std::function<void()> after);
    // Drops every unsaved change (objects return to their saved values).
    void rollback();
    // Forgets every object: they become invalid; later fetches read the store again.
    void reset();

    // Lookup by id or URI: the object, or null when its row does not exist (any more).
    ManagedObject* existingObjectWithID(const ManagedObjectID& id);
    ManagedObject* objectWithURI(const QString& uri);

    // The last read of the store that failed in this context, or a child's parent (a fetch,
    // a fault, a to-many, a link table); no error when none has. After one, "not found"
    // may mean "not readable": code that makes a record because a read found none asks
    // this first. Every failed read also goes to the coordinator's read-error handler.
    StoreError lastReadError() const;
    // The same for the rows of one entity: the error of its last read when that failed
    // (an entity read again without error reads as none).
    StoreError lastReadError(const QString& entityName) const;

    // Fetching. On a store read error the result is empty and `error` is set.
    ObjectList executeFetchRequest(const FetchRequest& request, StoreError* error = nullptr);
    // The objects of the request's entity that satisfy `rows` and the request (sorted and
    // limited as it asks), pending changes included as in any fetch. When the entity has
    // not been read whole, only the rows `rows` selects are read from the store (RowFilter.h),
    // so the rest of the entity stays unread until something needs it; objects read this
    // way are ordinary objects. A to-many relationship to the entity is still complete
    // whenever it is used: using one reads the entity whole first. A child context, an
    // empty filter, or one the store cannot evaluate reads the entity whole.
    ObjectList fetchRows(const FetchRequest& request, const RowFilter& rows, StoreError* error = nullptr);
    // Brings the rows fetchRows would read into memory without making the list of them (a
    // read that only fills memory for later questions); false on a read error.
    bool readRows(const QString& entity, const RowFilter& rows, StoreError* error = nullptr);
    // Reads the many-to-many set `relationship` of each of `objects` now, each object's
    // links alone (one indexed statement an object), while the link table is unread: for a
    // caller that needs exactly these sets (the rows a table shows). Unlike sets read as
    // they are used, these reads do not count toward the reads after which the whole
    // table is read. Sets read already, objects never saved and other relationships are
    // left as they are; false on a read error.
    bool readToManyOf(const ObjectList& objects, const QString& relationship);
    // What a fetch of `request` would return if the entity held only `candidates` (objects
    // of this context, of the request's entity), in the order it would return them,
    // reading nothing: a fetch over the members of a few objects' to-many sets, which each
    // read only their own rows, instead of one over the whole entity.
    ObjectList fetchAmong(const FetchRequest& request, const ObjectList& candidates);
    qsizetype countForFetchRequest(const FetchRequest& request, StoreError* error = nullptr);
    // The smallest or largest non-null value of `keyPath` among the matching objects;
    // null when none has one.
    QVariant aggregate(const FetchRequest& request, Aggregate kind, const QString& keyPath,
                       StoreError* error = nullptr);
    // The smallest and largest value of the integer attribute `attribute` among the saved
    // rows of `entityName` whose to-one `relationship` leads to one of `owners`, computed by
    // the store in one statement: no row is read into the context, no to-many set of an
    // owner is filled, whatever the number of rows. It reads the store, not the context:
    // unsaved changes and objects read earlier play no part, and an owner never saved
    // matches no row. So it answers as a fetch would in a store context without unsaved
    // changes whose reads all come from one state (a worker's context inside a StoreSnapshot
    // begun before its first read). std::nullopt when no such row has a value, for an
    // unknown entity, a non-integer attribute, a relationship that is not to-one, a child
    // context, or a failed read (then `error` is set, lastReadError() holds it and the
    // coordinator's read-error handler is told).
    struct IntegerRange
    {
        qint64 min = 0;
        qint64 max = 0;
        bool operator==(const IntegerRange&) const = default;
    };
    std::optional<IntegerRange> storeRange(const QString& entityName, const QString& attribute,
                                           const QString& relationship, const QList<const ManagedObject*>& owners,
                                           StoreError* error = nullptr);

    // One row handed out by readStoreRows: the values of the columns asked for, by their
    // place in that list, as the context's objects would hold them. Valid only inside the
    // call that hands it out.
    class StoreRow
    {
    public:
        // A null column has no value.
        bool hasValue(int column) const;
        // Int16, Int32 and Int64 (the first two cut as the objects cut them), Bool (0 or 1),
        // and a to-one's key (0 for none).
        qint64 integer(int column) const;
        // Double and Date (a date as seconds since the reference date).
        double real(int column) const;
        // String, decoded as the objects decode it; a null QString for none.
        QString text(int column) const;
        // String as the store keeps it: its UTF-8 bytes, not decoded (text() is their
        // decoded form); empty for none.
        QByteArrayView utf8(int column) const;
        // The row's own key (what its object's ID holds).
        qint64 key() const;

    private:
        friend class ManagedObjectContext;
        StoreRow(void* statement, const std::vector<int>* kinds) : m_statement(statement), m_kinds(kinds) {}
        void* m_statement;
        const std::vector<int>* m_kinds;
    };
    // The saved rows of `entityName` whose to-one `relationship` leads to `owner`, read
    // straight from the store and handed to `row` one at a time with the values of
    // `columns` (attribute or to-one names), in no particular order. No object is made and
    // nothing of the context changes, so what a pass over them holds does not grow with
    // the rows. Like storeRange it reads the store, not the context: unsaved changes play
    // no part, and an owner never saved has no rows; callers use it where the two agree (a
    // worker's context without changes, inside a StoreSnapshot). `row` runs while the
    // store is locked: it must not wait for another thread that uses this store. False on
    // a read error (then `error` is set, lastReadError() holds it and the coordinator's
    // read-error handler is told), a cancelled context, an unknown entity or column, a
    // relationship that is not to-one, or a child context.
    bool readStoreRows(const QString& entityName, const QStringList& columns, const QString& relationship,
                       const ManagedObject* owner, const std::function<void(const StoreRow&)>& row,
                       StoreError* error = nullptr);
    // Every saved row of `entityName`, as readStoreRows hands out an owner's: for a pass
    // over a whole table that must not make its objects (the launch's check of the store).
    bool readAllStoreRows(const QString& entityName, const QStringList& columns,
                          const std::function<void(const StoreRow&)>& row, StoreError* error = nullptr);
    // Every saved link of the many-to-many `relationship` of `entityName`: the key of the
    // object and the key of its member, in the order of the object's key and then the
    // member's (the order in which a read of the links fills the sets). Reads the store as
    // readStoreRows does, makes no object, and fills no set; false as readStoreRows is,
    // also for a relationship that is not many-to-many.
    bool readStoreLinks(const QString& entityName, const QString& relationship,
                        const std::function<void(qint64 key, qint64 memberKey)>& link, StoreError* error = nullptr);

    // A partial read (readRows) in two halves on two threads: a worker's store context on
    // the same store reads the rows (readRowsAhead, on its own connection), and this context
    // makes them its objects (adoptRowsAhead) without reading the store, as readRows would
    // have made them (rows already in memory are passed over; the range counts as read).
    // The rows are kept compactly in between. Take the mark here before the worker starts:
    // adoptRowsAhead takes the rows only while the mark still holds (no change of the
    // entity's objects in this context and no commit to the store by another connection
    // since), and otherwise returns false and leaves the reading to the caller.
    struct RowsAhead;
    struct RowsAheadMark
    {
        quint64 changes = 0;
        qint64 storeVersion = 0;
    };
    std::optional<RowsAheadMark> markRowsAhead(const QString& entityName);
    // On the worker's context; null on a read error, a cancelled context or a filter the
    // store cannot read by (see readRows).
    std::shared_ptr<RowsAhead> readRowsAhead(const QString& entityName, const RowFilter& rows,
                                             StoreError* error = nullptr);
    bool adoptRowsAhead(const RowsAhead& rows, RowsAheadMark mark);

    // True when every row of `entityName` whose integer `attribute` lies in [first, last]
    // is in memory: the entity was read whole, or a partial read (fetchRows) whose filter
    // bounded that attribute alone covered the range. Objects inserted, changed or deleted
    // in memory count as in memory, so the objects with such a value are then exactly those
    // this context holds (and an object's to-many set, read or not, holds every such member
    // of it: ManagedObject::toManyInMemory). False in a child context. Reads nothing.
    bool rowsInMemory(const QString& entityName, const QString& attribute, qint64 first, qint64 last) const;
    // True when the entity was read whole into this context (a fetch, an id look-up, a fault
    // that needed it): its objects are all in memory. False in a child context. Reads nothing.
    bool entityInMemory(const QString& entityName) const;
    // How many keys the store has handed out for the entity's rows (the largest key given so
    // far): an upper bound of its saved rows, read in one look-up whatever their number.
    // std::nullopt for an unknown entity, a child context or a failed read.
    std::optional<qint64> storeKeysHandedOut(const QString& entityName, StoreError* error = nullptr);

    // A number that grows whenever something of the entity's objects may have changed in
    // this context: a value or relationship set (by a setter, inverse maintenance, undo
    // replay, a child's save), an insertion or deletion, a load that filled to-many sets,
    // a rollback or reset. Equal numbers mean nothing changed, so a cache of values
    // derived from the entity's objects can be checked in O(1). Not a count of changes.
    quint64 changeCount(const QString& entityName) const;
    quint64 changeCount(const EntityDescription* entity) const;
    // How many objects of the entity the fetches of this context have looked at in memory
    // so far (each fetch, count and aggregate adds the candidates it walked): work that
    // grows with the entity, for tests that an operation over many records stays linear.
    quint64 objectsExaminedByFetches(const QString& entityName) const;
    // The objects of the entity whose changes moved its change count since it read
    // `since`: one entry per change, in order, so an object changed several times is
    // there several times (deleted and inserted objects too). std::nullopt when the
    // context cannot name them: a load, rollback or reset moved the count without naming
    // objects, more than `limit` changes happened since, `since` is from another context,
    // or the log of changes was dropped (it keeps at most the last 4,096). So a cache of
    // values derived from a few objects can tell, without looking at every object, whether
    // the changes since it was made touch its objects; when the answer is std::nullopt it
    // checks them all. The list is valid until the entity's next change.
    //
    // Loads (reads from the store that filled to-many sets) are changes of the context but
    // not of the store's state. With `Loads::Null` they are passed over as null entries
    // instead of ending the answer, for caches of values that only follow the store's
    // state (the rows of a load are as the store had them).
    enum class Loads { Unnamed, Null };
    std::optional<std::span<ManagedObject* const>> objectsChangedSince(const EntityDescription* entity, quint64 since,
                                                                       qsizetype limit,
                                                                       Loads loads = Loads::Unnamed) const;

    // Running work on the context's queue (see above). For a main-queue context: on the
    // main thread both run `work` at once; from another thread perform queues it to the
    // main thread and performAndWait runs it there and waits.
    void perform(std::function<void()> work);
    void performAndWait(const std::function<void()>& work);

    // Asks the context's work to stop early, from any thread: a read of an entity's rows
    // under way stops within a thousand rows and fails without reaching the read-error
    // handler (the caller gets an error and its result is not wanted), and long passes
    // over the context look at isCancelled(). For a worker whose result is no longer
    // wanted (the application quits); such a context is thrown away after. Never undone.
    void cancel();
    bool isCancelled() const;

protected:
    // Lets the work queued on a private-queue context finish and ends its thread (nothing
    // for a main-queue context, or once done). A subclass calls it first thing in its
    // destructor: the work then runs on the whole object, not on what is left of it once
    // the subclass's members are gone.
    void finishQueuedWork();

private:
    friend class ManagedObject;
    friend struct ContextPrivate;
    std::unique_ptr<ContextPrivate> d;
};

// Makes room in each of `rows` for every saved row of `entityName` before a pass of
// readAllStoreRows fills them: grown row by row, a large table's arrays are copied at each
// doubling and end up to half again as large as their rows. The keys handed out bound the
// rows; room a pass never fills is never touched, so it costs address space, not memory.
// A count of keys past any history a person records (a damaged store's) makes no room:
// the arrays then grow as they are filled.
inline constexpr qint64 kMostStoreRowsReserved = qint64(1) << 24;
template <class... Rows>
void reserveForStoreRows(ManagedObjectContext& context, const QString& entityName, std::vector<Rows>&... rows)
{
    if (const std::optional<qint64> keys = context.storeKeysHandedOut(entityName);
        keys && *keys > 0 && *keys <= kMostStoreRowsReserved)
        (rows.reserve(size_t(*keys)), ...);
}
