// One object of a context. Values are kept compactly: one slot per attribute (a QVariant,
// invalid = null), one pointer per to-one relationship and one vector of pointers per
// to-many relationship, numbered by the entity description.
//
// Value conventions for the generic (by key) access:
//   int16/int32 -> int, int64 -> qlonglong, bool -> bool, double -> double, date -> Date,
//   string -> QString, data -> QByteArray; null -> an invalid QVariant;
//   to-one -> ManagedObject* (null pointer for none); to-many -> ObjectList (unordered).
//
// Lifetime: a context owns its objects and keeps them in memory until the context itself
// is destroyed, so a pointer to a deleted (or reset) object never dangles while its
// context lives: `isDeleted()` / `isValid()` tell such objects apart, never a crash. A
// deleted object still reads its attributes as they were (its links are cut when pending
// changes are processed); an invalid one (its context reset, or its row missing from the
// file) reads null everywhere. To hold an object across deletions use WeakObjectHandle,
// which reads empty once its object is deleted or gone. A context must outlive the
// pointers to its objects that others keep.
//
// Setting values by key (`setValue`) keeps the inverse relationship in step, notifies the
// key's observers and records the change for saving and undo. `setPrimitiveValue` only
// stores and records: no inverse, no notification (custom setters use it between
// willChangeValueForKey and didChangeValueForKey). Subclasses may override `setValue` to
// put custom setters around stored keys.
//
// KeyChange, what a change observer is told, is plain data of the class and stays with it.
#pragma once

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObjectID.h"
#include "platform/objectgraph/ManagedObjectModel.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class ManagedObjectContext;
class ManagedObject;
struct ContextPrivate;

using ObjectList = QList<ManagedObject*>;

// What a change observer is told.
struct KeyChange
{
    enum Kind { Setting, Insertion, Removal };
    ManagedObject* object = nullptr;
    QString key;
    Kind kind = Setting;
    bool prior = false; // true for the "will change" call, false for "did change"
    ObjectList objects; // for Insertion/Removal of a to-many: the objects added or removed
};
using KeyObserver = std::function<void(const KeyChange&)>;

class ManagedObject
{
public:
    ManagedObject();
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription* entity() const { return m_entity; }
    // The context the object lives in; null once the object was removed from it (an
    // insertion undone, a deletion saved, the context reset).
    ManagedObjectContext* managedObjectContext() const;
    ManagedObjectID objectID() const;

    bool isInserted() const; // new since the last save, not deleted
    bool isUpdated() const;  // saved before, with unsaved changes
    bool isDeleted() const;  // deleted (pending or saved) or its insertion undone
    // Alive in a context: not deleted, not dropped by reset, and its row could be read.
    bool isValid() const;

    // Generic access by key. Unknown keys read as null and are not stored (a warning is
    // logged). Reading an invalid object gives null.
    QVariant value(const QString& key) const;
    QVariant value(int propertyNumber) const;
    virtual void setValue(const QString& key, const QVariant& value);
    void setValue(int propertyNumber, const QVariant& value);

    // Stored value without inverse maintenance or notifications (still recorded as a change).
    QVariant primitiveValue(const QString& key) const;
    void setPrimitiveValue(const QString& key, const QVariant& value);

    // Relationship helpers (the inverse is kept in step).
    ManagedObject* toOne(const QString& key) const;
    ManagedObject* toOne(int propertyNumber) const;
    void setToOne(const QString& key, ManagedObject* object);
    void setToOne(int propertyNumber, ManagedObject* object);
    ObjectList toMany(const QString& key) const;
    ObjectList toMany(int propertyNumber) const;
    qsizetype toManyCount(const QString& key) const;
    // The members of the to-many `key` this context holds now, reading none from the store:
    // the whole set once it was read; before, the members partial reads brought in and
    // those changes in memory added (see ManagedObjectContext::rowsInMemory).
    ObjectList toManyInMemory(const QString& key) const;
    bool toManyContains(const QString& key, const ManagedObject* object) const;
    void addToMany(const QString& key, ManagedObject* object);
    void removeFromMany(const QString& key, ManagedObject* object);
    void addToMany(int propertyNumber, ManagedObject* object);
    void removeFromMany(int propertyNumber, ManagedObject* object);
    void setToMany(const QString& key, const ObjectList& objects);

    // Typed reads for the subclasses' accessors (null reads as `fallback`).
    qint64 intValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0.0) const;
    bool boolValue(const QString& key, bool fallback = false) const;
    QString stringValue(const QString& key) const;
    QByteArray dataValue(const QString& key) const;
    // Null for a null date.
    std::optional<Date> dateValue(const QString& key) const;
    // Typed reads by property number without a QVariant, for accessors on hot paths (a
    // table's rows, a day's sums). The number must name an attribute of a matching type,
    // else none: realValue a Double or a Date (a date as its seconds since the reference
    // date), integerValue an Int16, Int32, Int64 or Bool (a Bool as 0 or 1). None for null,
    // where value() gives an invalid QVariant; the fault fires as for value().
    std::optional<double> realValue(int propertyNumber) const;
    std::optional<qint64> integerValue(int propertyNumber) const;
    // Whether the attribute `propertyNumber` holds a value (what value(number).isValid()
    // tells), and the object of the to-one `propertyNumber` (what value(number) holds),
    // without a QVariant. False and null for a number of another kind of property.
    bool hasAttributeValue(int propertyNumber) const;
    // The text of the String attribute `propertyNumber` (what value(number).toString()
    // gives: a null text for null); a null text for a number of another kind.
    QString textValue(int propertyNumber) const;
    ManagedObject* toOneValue(int propertyNumber) const;

    // Change tracking (see ManagedObjectContext): keys and new values changed since the last
    // save; keys and OLD values changed since pending changes were last processed; values
    // as of the last save (also for deleted objects; an empty list means every key).
    QVariantMap changedValues() const;
    QVariantMap changedValuesForCurrentEvent() const;
    QVariantMap committedValuesForKeys(const QStringList& keys) const;
    bool hasChanges() const;

    // Observers of one key of this object: told before (prior) and after every change made
    // through setValue or the relationship helpers, and of the changes of the key made by
    // inverse maintenance, undo and merges. Returns an id for removeObserver.
    int addObserver(const QString& key, KeyObserver observer);
    void removeObserver(int id);
    // For custom setters that store through setPrimitiveValue.
    void willChangeValueForKey(const QString& key);
    void didChangeValueForKey(const QString& key);

protected:
    // Called once after the object was inserted (defaults already set).
    virtual void awakeFromInsert() {}
    // Called after the object's values were loaded from the store or a parent context.
    virtual void awakeFromFetch() {}

private:
    friend class ManagedObjectContext;
    friend struct ContextPrivate;
    friend class WeakObjectHandleBase;
    friend struct ObjectInternals;
    friend struct SaveInternals;
    friend bool ObjectInternals_needsRecord(const ManagedObject*, int);
    friend bool usableInContext(ContextPrivate*, ManagedObject*);

    struct Tracking; // change snapshots, present only while the object has changes
    struct Anchor
    {
        std::atomic<ManagedObject*> object{nullptr};
    };

    enum class State : quint8 { Fault, Live, Gone, Invalid };

    // 48 bytes with the vtable pointer; everything else an object has lives in its value
    // block, right after the object in its context's memory (layout: EntityDescription),
    // or, when rare, in its context (weak-handle anchors, the parent object of a child
    // context's copy).
    const EntityDescription* m_entity = nullptr;
    ContextPrivate* m_context = nullptr;
    // > 0: the primary key of its row; < 0: minus its temporary number (never saved).
    qint64 m_pk = 0;
    std::unique_ptr<Tracking> m_tracking;
    quint32 m_seq = 0; // arrival order within the context
    State m_state = State::Fault;
    bool m_hasRow : 1 = false; // a row exists in the store (as far as this context knows)
    bool m_hasObservers : 1 = false;
    bool m_inEvent : 1 = false;            // changed in the context's current event
    bool m_existedAtEventStart : 1 = true; // alive when the current event began
    bool m_inDirty : 1 = false;            // listed among the context's changed objects
    bool m_hasAnchor : 1 = false;          // a weak handle's anchor is kept by the context
    bool m_hasValues : 1 = false;          // the value block is made
};

Q_DECLARE_METATYPE(ManagedObject*)
Q_DECLARE_METATYPE(ObjectList)

