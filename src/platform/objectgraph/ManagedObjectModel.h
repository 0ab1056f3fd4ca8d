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

#include "platform/objectgraph/EntityDescription.h"
#include "platform/objectgraph/StoreError.h"

#include <QString>

#include <memory>
#include <vector>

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
