/*
 * Checks a filter's conditions against an entity's attributes and turns the same conditions into
 * an in-memory predicate. Both walk the list in the order it was built, and a single unsuitable
 * condition makes the whole filter unusable for the store.
 */
#include "platform/objectgraph/RowFilter.h"

#include "platform/objectgraph/ManagedObjectModel.h"

bool RowFilter::isUsableFor(const EntityDescription* entity) const
{
    if (!entity)
        return false;
    for (const auto& c : m_conditions) {
        const AttributeDescription* a = entity->attribute(c.attribute);
        if (!a)
            return false;
        // Only the four ordering operators are restricted by type; equality and the null tests
        // pass for text and data.
        const bool ordering = c.op == Less || c.op == LessOrEqual || c.op == Greater || c.op == GreaterOrEqual;
        if (ordering && (a->type == AttributeType::String || a->type == AttributeType::Data))
            return false;
        if (c.op != IsNull && c.op != IsNotNull && !c.value.isValid())
            return false; // an ordering comparison with null is satisfied by no row
    }
    return true;
}

Predicate RowFilter::predicate() const
{
    using namespace pred;
    Predicate all;
    for (const auto& c : m_conditions) {
        const Expression k = key(c.attribute);
        const Expression v = value(c.value);
        Predicate p;
        switch (c.op) {
        case Equal:
            p = k == v;
            break;
        case Less:
            p = k < v;
            break;
        case LessOrEqual:
            p = k <= v;
            break;
        case Greater:
            p = k > v;
            break;
        case GreaterOrEqual:
            p = k >= v;
            break;
        case IsNull:
            p = k.isNil();
            break;
        case IsNotNull:
            p = k.isNotNil();
            break;
        }
        // The first condition starts the chain and later ones are joined with &&:
        // between("absDay", 3, 9) gives absDay >= 3 && absDay <= 9. Without conditions the result
        // stays empty and matches every object.
        all = all.isEmpty() ? p : (all && p);
    }
    return all;
}
