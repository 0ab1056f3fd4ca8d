/*
 * Builds the entity list of a model and links it up. Entities are added first, then finalize()
 * turns the names in relationships into pointers, lays out each entity's value block and picks the
 * owners of join tables; after that no entity may be added.
 */
#include "platform/objectgraph/ManagedObjectModel.h"

#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ToManySet.h"

ManagedObjectModel::ManagedObjectModel(int version) : m_version(version) {}
ManagedObjectModel::~ManagedObjectModel() = default;

EntityDescription& ManagedObjectModel::addEntity(const QString& name)
{
    Q_ASSERT(!m_finalized);
    auto e = std::make_unique<EntityDescription>(name);
    // The position in m_entities, taken before the push; ContextPrivate::state() indexes its own
    // vector by it.
    e->m_index = int(m_entities.size());
    // The raw pointer stays good as the vector grows, since only the unique_ptrs move.
    m_byName.insert(name, e.get());
    m_entities.push_back(std::move(e));
    return *m_entities.back();
}

const EntityDescription* ManagedObjectModel::entity(const QString& name) const
{
    return m_byName.value(name, nullptr);
}

bool ManagedObjectModel::finalize(QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    for (auto& e : m_entities) {
        for (auto& r : e->m_relationships) {
            r.entity = e.get();
            r.destination = m_byName.value(r.destinationName, nullptr);
            if (!r.destination)
                return fail(QStringLiteral("%1.%2: unknown destination entity %3")
                                .arg(e->m_name, r.name, r.destinationName));
            r.inverse = r.destination->relationship(r.inverseName);
            // The inverse must name both this relationship and this entity, so a one-sided pair
            // fails here.
            if (!r.inverse || r.inverse->inverseName != r.name || r.inverse->destinationName != e->m_name)
                return fail(QStringLiteral("%1.%2: inverse %3.%4 missing or not pointing back")
                                .arg(e->m_name, r.name, r.destinationName, r.inverseName));
        }
    }
    for (auto& e : m_entities)
        e->layOutValueBlock();
    for (auto& e : m_entities)
        for (auto& r : e->m_relationships)
            if (r.isManyToMany())
                r.ownsJoinTable =
                    std::make_pair(e->m_name, r.name) <= std::make_pair(r.destinationName, r.inverseName);
    m_finalized = true;
    return true;
}
