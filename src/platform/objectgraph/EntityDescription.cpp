/*
 * Builds an entity's property tables and works out where each value lies in an object's memory.
 * The add methods append a description and record its number under its name, and lookups by name
 * turn the name into that number, then into a pointer to the description. Once all properties are
 * added, layOutValueBlock() turns their types and the slot counts into byte offsets.
 */
#include "platform/objectgraph/EntityDescription.h"

#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ToManySet.h"

EntityDescription& EntityDescription::addAttribute(const QString& name, AttributeType type,
                                                   const QVariant& defaultValue, Indexed indexed)
{
    // Relationship numbers are fixed when they are added, counting the attributes present then. A
    // later attribute would take a number already given to a relationship.
    Q_ASSERT(m_relationships.empty()); // attributes first: their numbers come first
    AttributeDescription a;
    a.name = name;
    a.type = type;
    a.defaultValue = defaultValue;
    a.indexed = indexed == Indexed::Yes;
    a.slot = int(m_attributes.size());
    m_numbers.insert(name, a.slot);
    m_attributes.push_back(std::move(a));
    return *this;
}

// Leaves slot and number at -1 for the caller to set, as both depend on what the entity already
// holds.
static RelationshipDescription makeRelationship(const QString& name, const QString& destination,
                                                const QString& inverse, bool toMany, DeleteRule rule)
{
    RelationshipDescription r;
    r.name = name;
    r.destinationName = destination;
    r.inverseName = inverse;
    r.toMany = toMany;
    r.deleteRule = rule;
    return r;
}

EntityDescription& EntityDescription::addToOne(const QString& name, const QString& destination,
                                               const QString& inverse, DeleteRule rule)
{
    auto r = makeRelationship(name, destination, inverse, false, rule);
    r.slot = m_toOneCount++;
    // Taken before the push_back, so it equals the new element's position: with 3 attributes and 1
    // relationship already added, this one gets 4. The slot counts to-ones alone.
    r.number = int(m_attributes.size() + m_relationships.size());
    m_numbers.insert(name, int(m_attributes.size() + m_relationships.size()));
    m_relationships.push_back(std::move(r));
    return *this;
}

EntityDescription& EntityDescription::addToMany(const QString& name, const QString& destination,
                                                const QString& inverse, DeleteRule rule)
{
    auto r = makeRelationship(name, destination, inverse, true, rule);
    r.slot = m_toManyCount++;
    r.number = int(m_attributes.size() + m_relationships.size());
    m_numbers.insert(name, int(m_attributes.size() + m_relationships.size()));
    m_relationships.push_back(std::move(r));
    return *this;
}

EntityDescription& EntityDescription::addIndex(const QString& attributeName)
{
    for (auto& a : m_attributes)
        if (a.name == attributeName)
            a.indexed = true;
    return *this;
}

static size_t alignedObjectSize(size_t size)
{
    const size_t a = EntityDescription::kObjectAlignment;
    // Rounds up to a multiple of the alignment: 20 gives 24, and 24 stays 24.
    return (size + a - 1) / a * a;
}

EntityDescription::EntityDescription(const QString& name) : m_name(name)
{
    setConstructor(sizeof(ManagedObject), [](void* where) { return new (where) ManagedObject(); });
}

EntityDescription& EntityDescription::setConstructor(size_t objectSize, Constructor constructor)
{
    m_objectSize = alignedObjectSize(objectSize);
    m_constructor = constructor;
    return *this;
}

PropertyRef EntityDescription::property(int number) const
{
    PropertyRef p;
    // Also catches the -1 that propertyNumber() gives for an unknown key, so lookups by name then
    // yield null pointers.
    if (number < 0 || number >= propertyCount())
        return p;
    p.number = number;
    // The pointer leads into the vector, so adding another property can invalidate it.
    if (number < int(m_attributes.size()))
        p.attribute = &m_attributes[size_t(number)];
    else
        p.relationship = &m_relationships[size_t(number) - m_attributes.size()];
    return p;
}

PropertyRef EntityDescription::property(const QString& key) const
{
    return property(propertyNumber(key));
}

const AttributeDescription* EntityDescription::attribute(const QString& name) const
{
    return property(name).attribute;
}

const RelationshipDescription* EntityDescription::relationship(const QString& name) const
{
    return property(name).relationship;
}

QString EntityDescription::propertyName(int number) const
{
    auto p = property(number);
    return p.attribute ? p.attribute->name : p.relationship ? p.relationship->name : QString();
}

QString EntityDescription::tableName() const
{
    return QStringLiteral("Z") + m_name;
}

void EntityDescription::layOutValueBlock()
{
    // One bit per attribute, in whole words: 64 attributes need one word, 65 need two.
    m_valueBitWords = int((m_attributes.size() + 63) / 64);
    int offset = m_valueBitWords * int(sizeof(quint64));
    for (auto& a : m_attributes) {
        a.offset = offset;
        // Narrow types such as Bool take 8 bytes too. With two Int16 attributes, the bits fill
        // bytes 0 to 7, the values start at 8 and 16, and the to-one pointers at 24.
        offset += a.type == AttributeType::String ? int(sizeof(QString))
                  : a.type == AttributeType::Data ? int(sizeof(QByteArray))
                                                  : int(sizeof(quint64));
    }
    m_toOneOffset = offset;
    offset += m_toOneCount * int(sizeof(ManagedObject*));
    m_toManyOffset = offset;
    offset += m_toManyCount * int(sizeof(ToManySet));
    m_valueBlockSize = size_t(offset);
    m_nameTexts.clear();
    for (int number = 0; number < propertyCount(); ++number) {
        const PropertyRef p = property(number);
        const QString& name = p.attribute ? p.attribute->name : p.relationship->name;
        // Appended in number order because propertyNumber() returns the index as the number. The
        // address stays good only while the description's name keeps its text buffer.
        m_nameTexts.emplace_back(name.constData(), name.size());
    }
}
