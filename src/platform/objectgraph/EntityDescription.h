// One entity of a ManagedObjectModel: its typed, nullable attributes with their defaults,
// its relationships (to-one and to-many, each with a mandatory inverse and a delete rule),
// its indexes and the class its objects are made of, and the layout of an object's value
// block. Built while the model is made and read-only once the model is finished. The
// attribute, relationship and property descriptions are its plain data and stay with it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class EntityDescription;
class ManagedObject;
class ManagedObjectModel;

enum class AttributeType { Int16, Int32, Int64, Bool, Double, Date, String, Data };

// What deleting the source object does to the objects on the other side.
enum class DeleteRule {
    Nullify, // they lose their link to the deleted object
    Cascade, // they are deleted too
};

enum class Indexed { No, Yes };

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::String;
    // Value of a newly inserted object; an invalid QVariant means null.
    QVariant defaultValue;
    bool indexed = false;
    // Position of the attribute among the entity's attributes (its slot in every object).
    int slot = -1;
    // Byte offset of its value in an object's value block (set by finalize()).
    int offset = -1;
};

struct RelationshipDescription
{
    QString name;
    QString destinationName;
    QString inverseName;
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    // Filled by ManagedObjectModel::finalize().
    EntityDescription* entity = nullptr;
    EntityDescription* destination = nullptr;
    const RelationshipDescription* inverse = nullptr;
    // Position among the entity's to-one or to-many relationships (its slot in every object).
    int slot = -1;
    // Many-to-many: this side names the join table in the store (one side of each pair).
    bool ownsJoinTable = false;
    // Property number within the entity.
    int number = -1;

    bool isManyToMany() const { return toMany && inverse && inverse->toMany; }
};

// A property of an entity: an attribute or a relationship. Property numbers run over the
// attributes first, then the relationships, in the order they were added.
struct PropertyRef
{
    const AttributeDescription* attribute = nullptr;
    const RelationshipDescription* relationship = nullptr;
    int number = -1;
    bool isValid() const { return number >= 0; }
};

class EntityDescription
{
public:
    explicit EntityDescription(const QString& name);
    EntityDescription(const EntityDescription&) = delete;
    EntityDescription& operator=(const EntityDescription&) = delete;

    const QString& name() const { return m_name; }

    // Building (before the model is finalized). Each returns the entity for chaining.
    EntityDescription& addAttribute(const QString& name, AttributeType type,
                                    const QVariant& defaultValue = {}, Indexed indexed = Indexed::No);
    EntityDescription& addToOne(const QString& name, const QString& destination, const QString& inverse,
                                DeleteRule rule = DeleteRule::Nullify);
    EntityDescription& addToMany(const QString& name, const QString& destination, const QString& inverse,
                                 DeleteRule rule = DeleteRule::Nullify);
    // Declares an index on an attribute added before (same as Indexed::Yes).
    EntityDescription& addIndex(const QString& attributeName);

    // Objects of this entity are instances of T (fetched and inserted alike), the model's
    // own subclass of ManagedObject. Without a factory they are plain ManagedObjects. A
    // context makes them in its own memory and destroys them when it is destroyed, so T
    // must not be made or deleted elsewhere.
    template <class T>
    EntityDescription& setFactory()
    {
        static_assert(std::is_base_of_v<ManagedObject, T>, "objects derive from ManagedObject");
        static_assert(alignof(T) <= kObjectAlignment, "object alignment above what contexts give");
        return setConstructor(sizeof(T), [](void* where) -> ManagedObject* { return new (where) T(); });
    }
    static constexpr size_t kObjectAlignment = 8;
    using Constructor = ManagedObject* (*)(void* where);
    EntityDescription& setConstructor(size_t objectSize, Constructor constructor);
    // Bytes an object takes before its value block (aligned), and making one in place.
    size_t objectSize() const { return m_objectSize; }
    ManagedObject* constructObject(void* where) const { return m_constructor(where); }
    // The value block of an object (set by finalize()): bits telling which attributes hold
    // a value, then one slot per attribute (8 bytes for numbers, dates and booleans, a
    // QString or QByteArray for text and data), one pointer per to-one, one to-many set per
    // to-many.
    size_t valueBlockSize() const { return m_valueBlockSize; }
    // Where an object's value block starts, counted from its ManagedObject part (known
    // once the first object was made: its base may sit inside the subclass).
    int valuesOffset() const { return m_valuesOffset.load(std::memory_order_relaxed); }
    void setValuesOffset(int offset) const { m_valuesOffset.store(offset, std::memory_order_relaxed); }
    int valueBitWords() const { return m_valueBitWords; }
    int toOneOffset() const { return m_toOneOffset; }
    int toManyOffset() const { return m_toManyOffset; }

    // Reading.
    const std::vector<AttributeDescription>& attributes() const { return m_attributes; }
    const std::vector<RelationshipDescription>& relationships() const { return m_relationships; }
    int propertyCount() const { return int(m_attributes.size() + m_relationships.size()); }
    int toOneCount() const { return m_toOneCount; }
    int toManyCount() const { return m_toManyCount; }
    // -1 when the entity has no such property. A key that shares its text with the
    // property's own name (the model's property objects take it: HVProperty) is found by
    // the text's address, without hashing it.
    int propertyNumber(const QString& key) const
    {
        const QChar* text = key.constData();
        for (size_t i = 0; i < m_nameTexts.size(); ++i)
            if (m_nameTexts[i].first == text && m_nameTexts[i].second == key.size())
                return int(i);
        return m_numbers.value(key, -1);
    }
    PropertyRef property(const QString& key) const;
    PropertyRef property(int number) const;
    const AttributeDescription* attribute(const QString& name) const;
    const RelationshipDescription* relationship(const QString& name) const;
    QString propertyName(int number) const;
    // Table name in the SQLite file.
    QString tableName() const;
    // Position of the entity in its model.
    int index() const { return m_index; }

private:
    friend class ManagedObjectModel;
    void layOutValueBlock();
    QString m_name;
    int m_index = -1;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
    QHash<QString, int> m_numbers;
    // Each property's name by number: its text's address and length (set by finalize).
    std::vector<std::pair<const QChar*, qsizetype>> m_nameTexts;
    int m_toOneCount = 0;
    int m_toManyCount = 0;
    size_t m_objectSize = 0;
    Constructor m_constructor = nullptr;
    size_t m_valueBlockSize = 0;
    mutable std::atomic<int> m_valuesOffset{-1};
    int m_valueBitWords = 0;
    int m_toOneOffset = 0;
    int m_toManyOffset = 0;
};