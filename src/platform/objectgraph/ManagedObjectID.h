// The identity of an object in a store: its entity and a stable integer primary key, or a
// temporary number while the object has never been saved. URIs have the form
// "x-hvstore://<store-uuid>/<Entity>/p<pk>" (temporary ids: ".../t<n>").
#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

class EntityDescription;

class ManagedObjectID
{
public:
    ManagedObjectID() = default;
    ManagedObjectID(const EntityDescription* entity, qint64 primaryKey, bool temporary,
                    const QString& storeUUID)
        : m_entity(entity), m_key(primaryKey), m_temporary(temporary), m_storeUUID(storeUUID)
    {}

    bool isNull() const { return m_entity == nullptr; }
    const EntityDescription* entity() const { return m_entity; }
    // The primary key (or the temporary number when isTemporaryID()).
    qint64 primaryKey() const { return m_key; }
    bool isTemporaryID() const { return m_temporary; }
    const QString& storeUUID() const { return m_storeUUID; }

    // "x-hvstore://<store-uuid>/<Entity>/p<pk>"; empty for a null id.
    QString URIRepresentation() const;

    bool operator==(const ManagedObjectID& o) const
    {
        return m_entity == o.m_entity && m_key == o.m_key && m_temporary == o.m_temporary;
    }
    bool operator!=(const ManagedObjectID& o) const { return !(*this == o); }

private:
    const EntityDescription* m_entity = nullptr;
    qint64 m_key = 0;
    bool m_temporary = false;
    QString m_storeUUID;
};

inline size_t qHash(const ManagedObjectID& id, size_t seed = 0)
{
    return qHashMulti(seed, id.entity(), id.primaryKey(), id.isTemporaryID());
}

Q_DECLARE_METATYPE(ManagedObjectID)
