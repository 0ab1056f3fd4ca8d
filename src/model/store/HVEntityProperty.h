// How the model's entity classes read and write their stored properties: each property is
// named once, as a typed property object of its entity class (`HVCDTask::Keys::taskName`),
// and every accessor is a one-line call of it:
//
//     QString taskName() const { return Keys::taskName.get(this); }
//     void setTaskName(const QString& v) { Keys::taskName.set(this, v); }
//
// Accessors of attributes and of links to the entity's own class are inline in its
// header; links to another entity class are defined in the entity's .cpp, where that
// class is complete (the header only declares it).
//
// Getters read by the property's number in the entity (looked up once, thread-safe), so an
// accessor costs no name lookup however hot its path. Setters write by key through
// ManagedObject::setValue, so an entity's custom setters (its setValue override) see every
// write; the key is the entity's own name of the property (the same text, taken at the
// look-up), which the entity finds by its address, not by a hash of it. An object of another model's entity of the same name (a test's own model) is read
// by key. Null values read as the property's fallback: an empty value of the type unless
// the property names another; optional types read null as std::nullopt.
//
// HVEntityRef and the property templates make one small vocabulary and stay together.
#pragma once

#include "model/store/HVModelUtil.h"

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <mutex>
#include <optional>

class EntityDescription;
class ManagedObjectModel;

// An entity of one of the model's object models, as its property objects name it.
struct HVEntityRef
{
    const ManagedObjectModel& (*model)();
    QString name;
};

class HVProperty
{
public:
    HVProperty(const HVEntityRef& entity, const char* key);
    HVProperty(const HVProperty&) = delete;
    HVProperty& operator=(const HVProperty&) = delete;

    const QString& key() const
    {
        lookUp();
        return m_key;
    }
    // The stored value of `object` (an invalid QVariant for null).
    QVariant read(const ManagedObject* object) const;

    bool isNull(const ManagedObject* object) const
    {
        if (const int number = numberOfShape(object, Shape::Attribute); number >= 0)
            return !object->hasAttributeValue(number);
        return !read(object).isValid();
    }

protected:
    // What kind of attribute the property names: a Double or Date, or an integral or Bool.
    enum class Kind { Other, Real, Integral, Text };
    enum class Shape { Other, Attribute, ToOne };
    // The property's number in `object`'s entity when the object is of the entity named and
    // the property of `shape`, else -1.
    int numberOfShape(const ManagedObject* object, Shape shape) const
    {
        lookUp();
        return m_shape == shape && object->entity() == m_entityDescription ? m_number : -1;
    }
    // The property's number in `object`'s entity when the object is of the entity named and
    // the property an attribute of `kind` (the typed reads' fast way), else -1.
    int numberOfKind(const ManagedObject* object, Kind kind) const
    {
        lookUp();
        return m_kind == kind && object->entity() == m_entityDescription ? m_number : -1;
    }

private:
    // Once per property; afterwards one acquiring load (std::call_once itself sets
    // thread-local state and calls into the thread library each time).
    void lookUp() const
    {
        if (!m_lookedUp.load(std::memory_order_acquire))
            lookUpOnce();
    }
    void lookUpOnce() const;

    HVEntityRef m_entity;
    mutable Kind m_kind = Kind::Other;
    mutable Shape m_shape = Shape::Other;
    mutable QString m_key; // the entity's own text once looked up
    mutable std::once_flag m_once;
    mutable std::atomic<bool> m_lookedUp{false};
    mutable const EntityDescription* m_entityDescription = nullptr;
    mutable int m_number = -1;
};

// A stored attribute read as T: QString, QByteArray, bool, qint16, qint32, qint64, double,
// std::optional<Date>, std::optional<qint32>, std::optional<qint64>.
template <class T> class HVAttribute : public HVProperty
{
public:
    HVAttribute(const HVEntityRef& entity, const char* key, T fallback = T())
        : HVProperty(entity, key), m_fallback(std::move(fallback))
    {
    }
    T get(const ManagedObject* object) const
    {
        // Numbers, dates and truth values straight from the object, without a QVariant;
        // the same values fromVariant makes of one (a null is the fallback, or none).
        if constexpr (std::is_same_v<T, std::optional<Date>> || std::is_same_v<T, double>) {
            if (const int number = numberOfKind(object, Kind::Real); number >= 0) {
                const std::optional<double> value = object->realValue(number);
                if constexpr (std::is_same_v<T, double>)
                    return value ? *value : m_fallback;
                else
                    return value ? std::optional<Date>(Date(*value)) : std::nullopt;
            }
        } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
            if (const int number = numberOfKind(object, Kind::Integral); number >= 0) {
                const std::optional<qint64> value = object->integerValue(number);
                if constexpr (std::is_same_v<T, bool>)
                    return value ? *value != 0 : m_fallback;
                else
                    return value ? T(*value) : m_fallback;
            }
        } else if constexpr (std::is_same_v<T, QString>) {
            if (const int number = numberOfKind(object, Kind::Text); number >= 0)
                return object->textValue(number);
        }
        return fromVariant(read(object));
    }
    void set(ManagedObject* object, const T& value) const { object->setValue(key(), toVariant(value)); }
    // What get() answers for a null.
    const T& fallback() const { return m_fallback; }

private:
    T fromVariant(const QVariant& v) const
    {
        if constexpr (std::is_same_v<T, QString>) {
            return v.toString();
        } else if constexpr (std::is_same_v<T, QByteArray>) {
            return v.toByteArray();
        } else if constexpr (std::is_same_v<T, bool>) {
            return v.isValid() ? v.toBool() : m_fallback;
        } else if constexpr (std::is_same_v<T, double>) {
            if (!v.isValid())
                return m_fallback;
            if (v.metaType() == QMetaType::fromType<Date>())
                return v.value<Date>().timeIntervalSinceReferenceDate();
            return v.toDouble();
        } else if constexpr (std::is_integral_v<T>) {
            return v.isValid() ? T(v.toLongLong()) : m_fallback;
        } else if constexpr (std::is_same_v<T, std::optional<Date>>) {
            return v.isValid() ? std::optional<Date>(v.value<Date>()) : std::nullopt;
        } else {
            using Number = typename T::value_type;
            return v.isValid() ? T(Number(v.toLongLong())) : std::nullopt;
        }
    }
    static QVariant toVariant(const T& value)
    {
        if constexpr (std::is_same_v<T, qint16> || std::is_same_v<T, qint32>) {
            return QVariant(int(value));
        } else if constexpr (std::is_same_v<T, qint64>) {
            return QVariant(qlonglong(value));
        } else if constexpr (std::is_same_v<T, std::optional<Date>>) {
            return value ? QVariant::fromValue(*value) : QVariant();
        } else {
            return QVariant(value);
        }
    }

    T m_fallback;
};

// A to-one relationship to objects of class T.
template <class T> class HVToOne : public HVProperty
{
public:
    using HVProperty::HVProperty;
    T* get(const ManagedObject* object) const
    {
        if (const int number = numberOfShape(object, Shape::ToOne); number >= 0)
            return static_cast<T*>(object->toOneValue(number));
        const QVariant v = read(object);
        return v.metaType() == QMetaType::fromType<ManagedObject*>() ? static_cast<T*>(v.value<ManagedObject*>())
                                                                      : nullptr;
    }
    void set(ManagedObject* object, T* value) const
    {
        object->setValue(key(), QVariant::fromValue(static_cast<ManagedObject*>(value)));
    }
};

// A to-many relationship to objects of class T (members in no particular order).
template <class T> class HVToMany : public HVProperty
{
public:
    using HVProperty::HVProperty;
    QList<T*> get(const ManagedObject* object) const { return hvCastList<T>(objects(object)); }
    // The members as the store hands them out, without a typed copy (for hot loops).
    ObjectList objects(const ManagedObject* object) const { return read(object).template value<ObjectList>(); }
    // The members in memory, reading none (ManagedObject::toManyInMemory).
    ObjectList inMemory(const ManagedObject* object) const { return object->toManyInMemory(key()); }
    qsizetype count(const ManagedObject* object) const { return object->toManyCount(key()); }
    bool contains(const ManagedObject* object, const T* member) const { return object->toManyContains(key(), member); }
    void add(ManagedObject* object, T* member) const { object->addToMany(key(), member); }
    void remove(ManagedObject* object, T* member) const { object->removeFromMany(key(), member); }
    void set(ManagedObject* object, const QList<T*>& members) const
    {
        object->setToMany(key(), ObjectList(members.cbegin(), members.cend()));
    }
};
