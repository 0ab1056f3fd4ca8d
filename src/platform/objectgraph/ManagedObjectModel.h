// The description of what a store holds: entities with typed, nullable attributes and
// relationships with mandatory inverses. A model is built once at start-up, finished with
// `finalize()`, and is then read-only and shared by every coordinator and context.
//
//     ManagedObjectModel model(3);
//     auto& task = model.addEntity("Task");
//     task.addAttribute("name", AttributeType::String);
//     task.addAttribute("rounding", AttributeType::Int16, -1);
//     task.addAttribute("uuid", AttributeType::String, {}, Indexed::Yes);
//     task.addToOne("parent", "Task", "children");
//     task.addToMany("children", "Task", "parent", DeleteRule::Cascade);
//     task.setFactory<MyTask>();
//     model.finalize();
#pragma once

#include "platform/objectgraph/StoreError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class ManagedObject;
class EntityDescription;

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

    // Objects of this entity are made by `factory` (fetched and inserted alike), so they
    // are instances of the model's own subclass. Without a factory they are plain
    // ManagedObjects.
    using Factory = std::function<ManagedObject*()>;
    EntityDescription& setFactory(Factory factory);
    template <class T>
    EntityDescription& setFactory()
    {
        return setFactory([] { return static_cast<ManagedObject*>(new T()); });
    }
    ManagedObject* makeObject() const;

    // Reading.
    const std::vector<AttributeDescription>& attributes() const { return m_attributes; }
    const std::vector<RelationshipDescription>& relationships() const { return m_relationships; }
    int propertyCount() const { return int(m_attributes.size() + m_relationships.size()); }
    int toOneCount() const { return m_toOneCount; }
    int toManyCount() const { return m_toManyCount; }
    // -1 when the entity has no such property.
    int propertyNumber(const QString& key) const { return m_numbers.value(key, -1); }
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
    QString m_name;
    int m_index = -1;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
    QHash<QString, int> m_numbers;
    int m_toOneCount = 0;
    int m_toManyCount = 0;
    Factory m_factory;
};

class ManagedObjectModel
{
public:
    // `version` is written into every store made with this model; a store of a higher
    // version is refused, one of a lower version is migrated.
    explicit ManagedObjectModel(int version = 1);
    ~ManagedObjectModel();
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    int version() const { return m_version; }

    EntityDescription& addEntity(const QString& name);
    // Resolves destinations and inverses and checks the model: every relationship needs an
    // existing destination and an inverse that points back. Returns false (with the reason)
    // on a broken model. Must be called once, before the model is used.
    bool finalize(QString* error = nullptr);
    bool isFinalized() const { return m_finalized; }

    const EntityDescription* entity(const QString& name) const;
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return m_entities; }

private:
    int m_version;
    bool m_finalized = false;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    QHash<QString, EntityDescription*> m_byName;
};
