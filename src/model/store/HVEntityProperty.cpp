/*
 * Binds a property object to its entity on first use and reads values by property number. An
 * object of any other entity is read by key instead, so a failed look-up still leaves that slower
 * way.
 */
#include "model/store/HVEntityProperty.h"

#include "platform/objectgraph/ManagedObjectModel.h"

// The model is not asked here, so a property object can be constructed before the model is built.
HVProperty::HVProperty(const HVEntityRef& entity, const char* key) : m_entity(entity), m_key(QString::fromLatin1(key))
{
}

void HVProperty::lookUpOnce() const
{
    std::call_once(m_once, [this] {
        const EntityDescription* entity = m_entity.model().entity(m_entity.name);
        const int number = entity ? entity->propertyNumber(m_key) : -1;
        Q_ASSERT(number >= 0);
        if (number >= 0) {
            m_entityDescription = entity;
            m_number = number;
            const PropertyRef p = entity->property(number);
            m_key = p.attribute ? p.attribute->name : p.relationship->name;
            // A to-many relationship gets Shape::Other, so numberOfShape() answers -1 for it and
            // its reads go through read().
            m_shape = p.attribute ? Shape::Attribute : p.relationship->toMany ? Shape::Other : Shape::ToOne;
            if (const AttributeDescription* a = p.attribute) {
                if (a->type == AttributeType::Double || a->type == AttributeType::Date)
                    m_kind = Kind::Real;
                else if (a->type == AttributeType::Int16 || a->type == AttributeType::Int32 ||
                         a->type == AttributeType::Int64 || a->type == AttributeType::Bool)
                    m_kind = Kind::Integral;
                else if (a->type == AttributeType::String)
                    m_kind = Kind::Text;
            }
        }
        // Stored last, with release order: a thread that sees true in lookUp() also sees the
        // fields written above.
        m_lookedUp.store(true, std::memory_order_release);
    });
}

QVariant HVProperty::read(const ManagedObject* object) const
{
    lookUp();
    if (object->entity() == m_entityDescription)
        return object->value(m_number);
    return object->value(m_key);
}
