/*
 * Implements an object's reads, writes and change queries on top of the context that owns it. A
 * read by key becomes a property number and then a call to the context's currentValue; a write
 * ends in setProperty, addToMany or removeFromMany, with flags saying whether the inverse and the
 * observers follow. The typed reads by number take the value straight from its slot instead. The
 * change queries compare what m_tracking recorded with the values of now. What an object answers
 * depends on m_context, m_state and m_hasRow together, and since reading a fault can change its
 * state, the state is checked after the fault has fired.
 */
#include "platform/objectgraph/ManagedObject.h"

#include "platform/objectgraph/ChangedKeys.h"
#include "platform/objectgraph/ObjectGraphPrivate.h"

#include <QDebug>

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject()
{
    // The values lie in a raw block beside the object, not in members, so no member destructor
    // would release them.
    OI::destroyValues(this);
}

ManagedObjectContext* ManagedObject::managedObjectContext() const
{
    if (!m_context)
        return nullptr;
    // A Gone object with a row is a deletion still to be saved and keeps its context. One without
    // a row, such as an object inserted and deleted between two saves, reports none.
    if (m_state == State::Fault || m_state == State::Live || (m_state == State::Gone && m_hasRow))
        return m_context->q;
    return nullptr;
}

ManagedObjectID ManagedObject::objectID() const
{
    if (!m_entity)
        return {};
    QString uuid;
    if (m_context && m_context->coordinator)
        uuid = m_context->coordinator->storeUUID();
    if (m_pk > 0)
        return ManagedObjectID(m_entity, m_pk, false, uuid);
    // Temporary numbers are stored negated: an m_pk of -7 gives an ID with number 7 and the flag
    // true, so it can't be mistaken for row 7.
    return ManagedObjectID(m_entity, -m_pk, true, uuid);
}

bool ManagedObject::isInserted() const
{
    return m_context && m_state == State::Live && !m_hasRow;
}

bool ManagedObject::isUpdated() const
{
    if (!m_context || m_state != State::Live || !m_hasRow || !m_tracking)
        return false;
    // Having a record is not enough: hasChanges compares it with the present value, so an
    // attribute saved as 3, set to 5 and set back to 3 makes no update.
    return hasChanges();
}

bool ManagedObject::isDeleted() const
{
    return m_state == State::Gone;
}

bool ManagedObject::isValid() const
{
    if (!m_context)
        return false;
    // A fault can't tell yet whether its row is readable. Firing it settles that and changes
    // m_state, so the test below must come after.
    if (m_state == State::Fault)
        m_context->fire(this);
    return m_state == State::Live;
}

QVariant ManagedObject::value(const QString& key) const
{
    if (!m_entity)
        return {};
    int n = m_entity->propertyNumber(key);
    if (n < 0) {
        qWarning() << "ManagedObject: unknown key" << key << "of" << m_entity->name();
        return {};
    }
    return value(n);
}

QVariant ManagedObject::value(int number) const
{
    if (!m_context)
        return {};
    return m_context->currentValue(this, number);
}

void ManagedObject::setValue(const QString& key, const QVariant& v)
{
    int n = m_entity ? m_entity->propertyNumber(key) : -1;
    if (n < 0) {
        qWarning() << "ManagedObject: cannot set unknown key" << key;
        return;
    }
    setValue(n, v);
}

void ManagedObject::setValue(int number, const QVariant& v)
{
    // m_entity needs no check of its own, because newObject sets it together with m_context.
    if (!m_context || number < 0 || number >= m_entity->propertyCount())
        return;
    m_context->setProperty(this, number, v, ContextPrivate::Inverse | ContextPrivate::Notify);
}

QVariant ManagedObject::primitiveValue(const QString& key) const
{
    return value(key);
}

void ManagedObject::setPrimitiveValue(const QString& key, const QVariant& v)
{
    int n = m_entity ? m_entity->propertyNumber(key) : -1;
    // Unlike setValue, an unknown key is passed over here without a warning.
    if (!m_context || n < 0)
        return;
    m_context->setProperty(this, n, v, 0);
}

ManagedObject* ManagedObject::toOne(const QString& key) const
{
    return og::objectOf(value(key));
}

ManagedObject* ManagedObject::toOne(int number) const
{
    return og::objectOf(value(number));
}

void ManagedObject::setToOne(const QString& key, ManagedObject* object)
{
    // Goes through the virtual setValue, so a subclass's override sees the change; the overload by
    // number bypasses it. A null object is still wrapped in a valid QVariant that holds a null
    // pointer.
    setValue(key, QVariant::fromValue(object));
}

void ManagedObject::setToOne(int number, ManagedObject* object)
{
    setValue(number, QVariant::fromValue(object));
}

ObjectList ManagedObject::toMany(const QString& key) const
{
    // A key that is unknown or names another kind of property gives an empty list, since the
    // QVariant then holds no ObjectList.
    return value(key).value<ObjectList>();
}

ObjectList ManagedObject::toMany(int number) const
{
    return value(number).value<ObjectList>();
}

qsizetype ManagedObject::toManyCount(const QString& key) const
{
    auto* r = m_entity ? m_entity->relationship(key) : nullptr;
    if (!r || !r->toMany || !m_context)
        return 0;
    // Fire first: only then is it known whether the row exists, and an Invalid object has no set
    // to count. The set is then completed from the store and counted in place, without building a
    // list.
    m_context->fire(this);
    if (m_state == State::Invalid)
        return 0;
    m_context->ensureToManyComplete(this, r);
    return qsizetype(OI::toMany(this, r->slot).size());
}

ObjectList ManagedObject::toManyInMemory(const QString& key) const
{
    auto* r = m_entity ? m_entity->relationship(key) : nullptr;
    if (!r || !r->toMany || !m_context)
        return {};
    m_context->fire(this);
    if (m_state == State::Invalid)
        return {};
    // The step ensureToManyComplete, which the count and the contains test take, is left out on
    // purpose of this read: the list may be only part of the set.
    return OI::toMany(this, r->slot).toList();
}

bool ManagedObject::toManyContains(const QString& key, const ManagedObject* object) const
{
    auto* r = m_entity ? m_entity->relationship(key) : nullptr;
    if (!r || !r->toMany || !m_context)
        return false;
    m_context->fire(this);
    if (m_state == State::Invalid)
        return false;
    m_context->ensureToManyComplete(this, r);
    return OI::toMany(this, r->slot).contains(object);
}

void ManagedObject::addToMany(int number, ManagedObject* object)
{
    auto p = m_entity ? m_entity->property(number) : PropertyRef();
    if (!m_context || !p.relationship || !p.relationship->toMany || !object)
        return;
    m_context->addToMany(this, p.relationship, object, ContextPrivate::Inverse | ContextPrivate::Notify);
}

void ManagedObject::removeFromMany(int number, ManagedObject* object)
{
    auto p = m_entity ? m_entity->property(number) : PropertyRef();
    if (!m_context || !p.relationship || !p.relationship->toMany || !object)
        return;
    m_context->removeFromMany(this, p.relationship, object, ContextPrivate::Inverse | ContextPrivate::Notify);
}

void ManagedObject::addToMany(const QString& key, ManagedObject* object)
{
    // An unknown key is passed on as -1, so the overload by number relies on property(-1) giving
    // an empty PropertyRef.
    addToMany(m_entity ? m_entity->propertyNumber(key) : -1, object);
}

void ManagedObject::removeFromMany(const QString& key, ManagedObject* object)
{
    removeFromMany(m_entity ? m_entity->propertyNumber(key) : -1, object);
}

void ManagedObject::setToMany(const QString& key, const ObjectList& objects)
{
    setValue(key, QVariant::fromValue(objects));
}

qint64 ManagedObject::intValue(const QString& key, qint64 fallback) const
{
    QVariant v = value(key);
    // The fallback stands in for null and for an unknown key only. A text that is no number
    // converts to 0, not to the fallback.
    return v.isValid() ? v.toLongLong() : fallback;
}

double ManagedObject::doubleValue(const QString& key, double fallback) const
{
    QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    if (v.metaType() == QMetaType::fromType<Date>())
        return v.value<Date>().timeIntervalSinceReferenceDate();
    return v.toDouble();
}

bool ManagedObject::boolValue(const QString& key, bool fallback) const
{
    QVariant v = value(key);
    return v.isValid() ? v.toBool() : fallback;
}

QString ManagedObject::stringValue(const QString& key) const
{
    return value(key).toString();
}

QByteArray ManagedObject::dataValue(const QString& key) const
{
    return value(key).toByteArray();
}

std::optional<double> ManagedObject::realValue(int number) const
{
    const AttributeDescription* a = m_context ? m_context->liveAttribute(this, number) : nullptr;
    // Double and Date share one slot format, a plain double, so one read serves both. Null is
    // asked for separately through hasValue, because every double in the slot could be a real
    // value.
    if (!a || (a->type != AttributeType::Double && a->type != AttributeType::Date) || !OI::hasValue(this, a))
        return std::nullopt;
    return OI::slot<double>(this, a);
}

bool ManagedObject::hasAttributeValue(int number) const
{
    const AttributeDescription* a = m_context ? m_context->liveAttribute(this, number) : nullptr;
    return a && OI::hasValue(this, a);
}

QString ManagedObject::textValue(int number) const
{
    const AttributeDescription* a = m_context ? m_context->liveAttribute(this, number) : nullptr;
    if (!a || a->type != AttributeType::String || !OI::hasValue(this, a))
        return QString();
    return OI::slot<QString>(this, a);
}

ManagedObject* ManagedObject::toOneValue(int number) const
{
    const RelationshipDescription* r = m_context ? m_context->liveRelationship(this, number) : nullptr;
    // The kind is tested before the slot is touched, because the slot of a to-many holds a set and
    // not a single pointer.
    return r && !r->toMany ? OI::toOne(this, r->slot) : nullptr;
}

std::optional<qint64> ManagedObject::integerValue(int number) const
{
    const AttributeDescription* a = m_context ? m_context->liveAttribute(this, number) : nullptr;
    if (!a || !OI::isIntegral(a->type) || !OI::hasValue(this, a))
        return std::nullopt;
    // As value() gives them: Int16 and Int32 as an int, a Bool as true or false.
    const qint64 stored = OI::slot<qint64>(this, a);
    // The slot is 64 bits wide for each integral type, so it is narrowed to what value() would
    // show: a Bool stored as 5 gives 1, and an Int32 slot holding 5000000000 gives its low 32
    // bits, 705032704.
    switch (a->type) {
    case AttributeType::Int16:
    case AttributeType::Int32: return int(stored);
    case AttributeType::Bool: return stored != 0 ? 1 : 0;
    default: return stored;
    }
}

std::optional<Date> ManagedObject::dateValue(const QString& key) const
{
    QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    // A valid value of another type would give a default-made Date here, so the key has to name a
    // date attribute.
    return v.value<Date>();
}

// Compares to-many values as sets: both copies are sorted by pointer, so [A, B] equals [B, A]. If
// only one side is a list, the other converts to an empty one, which makes an invalid value equal
// to an empty set.
static bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType() == QMetaType::fromType<ObjectList>() ||
        b.metaType() == QMetaType::fromType<ObjectList>()) {
        auto x = a.value<ObjectList>();
        auto y = b.value<ObjectList>();
        if (x.size() != y.size())
            return false;
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        return x == y;
    }
    return og::valuesEqual(a, b);
}

QVariantMap ManagedObject::changedValues() const
{
    QVariantMap result;
    // Leave before any value is read: value() would fire a fault just to find that it has no
    // changes.
    if (!m_context || m_state == State::Fault || m_state == State::Invalid)
        return result;
    if (!m_hasRow && m_state == State::Live) {
        // New object: every property that holds something.
        for (int n = 0; n < m_entity->propertyCount(); ++n) {
            QVariant v = value(n);
            auto p = m_entity->property(n);
            // isValid alone can't tell emptiness for relationships: a to-one without a target may
            // be a valid QVariant around a null pointer, and an empty to-many is a valid empty
            // list.
            bool empty = !v.isValid() ||
                         (p.relationship && p.relationship->toMany && v.value<ObjectList>().isEmpty()) ||
                         (p.relationship && !p.relationship->toMany && !og::objectOf(v));
            if (!empty)
                result.insert(p.attribute ? p.attribute->name : p.relationship->name, v);
        }
        return result;
    }
    if (!m_tracking)
        return result;
    for (const auto& [n, old] : m_tracking->committed) {
        QVariant now = value(n);
        // The record keeps the committed value, so a property that went from 3 to 5 and back to 3
        // is left out.
        if (!sameValue(OI::recordedValue(this, n, old), now))
            result.insert(m_entity->propertyName(n), now);
    }
    return result;
}

// Gives the keys of changedValues without its cost: a to-many is judged by holds, from its record,
// so a set not yet read stays unread. Other properties are compared by value.
QStringList ObjectInternals::changedKeys(const ManagedObject* o)
{
    using State = ManagedObject::State;
    if (!o || !o->m_context || o->m_state == State::Fault || o->m_state == State::Invalid)
        return {};
    if (!o->m_hasRow && o->m_state == State::Live)
        return o->changedValues().keys(); // a new object's sets are what memory holds: nothing is read
    QStringList result;
    if (!o->m_tracking)
        return result;
    for (const auto& [n, old] : o->m_tracking->committed) {
        const PropertyRef p = o->m_entity->property(n);
        const bool changed = p.relationship && p.relationship->toMany
                                 ? !holds(o, n, old)
                                 : !sameValue(recordedValue(o, n, old), o->value(n));
        if (changed)
            result.append(o->m_entity->propertyName(n));
    }
    return result;
}

QStringList changedKeysOf(const ManagedObject* object)
{
    return ObjectInternals::changedKeys(object);
}

QVariantMap ManagedObject::changedValuesForCurrentEvent() const
{
    QVariantMap result;
    // processPendingChanges clears both m_inEvent and the event records, so the result covers just
    // the time since it last ran. The old value is returned: 5 for an attribute that went from 5
    // to 8.
    if (!m_tracking || !m_inEvent)
        return result;
    for (const auto& [n, recorded] : m_tracking->event) {
        QVariant now = value(n);
        QVariant old = OI::recordedValue(this, n, recorded);
        if (!sameValue(old, now))
            result.insert(m_entity->propertyName(n), old);
    }
    return result;
}

QVariantMap ManagedObject::committedValuesForKeys(const QStringList& keys) const
{
    QVariantMap result;
    if (!m_entity || !m_context)
        return result;
    auto committed = [&](int n) -> QVariant {
        if (!m_hasRow)
            return {}; // not saved: no committed value
        if (m_tracking)
            for (const auto& [k, old] : m_tracking->committed)
                if (k == n) {
                    value(n); // fires the object
                    return OI::recordedValue(this, n, old);
                }
        // Without a record the property is unchanged since the save, so its present value is the
        // committed one.
        return value(n);
    };
    if (keys.isEmpty()) {
        for (int n = 0; n < m_entity->propertyCount(); ++n)
            result.insert(m_entity->propertyName(n), committed(n));
    } else {
        for (const auto& k : keys) {
            int n = m_entity->propertyNumber(k);
            // Unknown keys are left out of the result, while a known key with nothing committed is
            // present with an invalid value.
            if (n >= 0)
                result.insert(k, committed(n));
        }
    }
    return result;
}

bool ManagedObject::hasChanges() const
{
    if (!m_context)
        return false;
    // A new object counts as changed even if nothing was set on it, since its row has yet to be
    // written. A Gone object without a row falls through to false: there is nothing to save for
    // it.
    if (m_state == State::Live && !m_hasRow)
        return true;
    if (m_state == State::Gone && m_hasRow)
        return true;
    if (!m_tracking || m_state != State::Live)
        return false;
    for (const auto& [n, old] : m_tracking->committed) {
        const PropertyRef p = m_entity->property(n);
        if (p.relationship && p.relationship->toMany) {
            // The record tells the change apart from the set as it is (a set changed before
            // it was read is not read for this).
            if (!OI::holds(this, n, old))
                return true;
            continue;
        }
        QVariant now = value(n);
        if (!sameValue(OI::recordedValue(this, n, old), now))
            return true;
    }
    return false;
}

int ManagedObject::addObserver(const QString& key, KeyObserver observer)
{
    if (!m_context)
        return 0;
    int id = m_context->nextObserverId++;
    // Observers are kept in the context with the object's pointer. m_hasObservers lets the change
    // calls skip the context for an object that was never observed. An ID of 0 means there was no
    // context to register with.
    m_context->observers.push_back({id, this, key, std::move(observer)});
    m_hasObservers = true;
    return id;
}

void ManagedObject::removeObserver(int id)
{
    if (!m_context)
        return;
    auto& obs = m_context->observers;
    // IDs are counted per context, so the number alone finds the entry; an unknown one removes
    // nothing.
    obs.erase(std::remove_if(obs.begin(), obs.end(), [id](const auto& o) { return o.id == id; }), obs.end());
}

void ManagedObject::willChangeValueForKey(const QString& key)
{
    if (m_context && m_hasObservers)
        m_context->notify(this, key, KeyChange::Setting, true);
}

void ManagedObject::didChangeValueForKey(const QString& key)
{
    if (m_context && m_hasObservers)
        m_context->notify(this, key, KeyChange::Setting, false);
}

