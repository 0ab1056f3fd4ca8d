// Which rows of an entity to read from the store without reading the whole entity (see
// ManagedObjectContext::fetchRows): all of a few conditions on attributes, each a
// comparison with a constant or a null test. The store evaluates the filter in SQL
// (column names taken from the model, values bound, nothing built from the values) and
// the context evaluates the same filter in memory as a predicate, so pending changes
// count as they do in any fetch.
//
//     RowFilter().where("endDate", RowFilter::IsNull)                 // running timings
//     RowFilter().between("absDay", firstDay, lastDay)                // sets of a day range
//
// Comparisons follow the predicates' rules: a null attribute satisfies no comparison
// (Equal with a null value means IsNull). Ordering comparisons are offered for numbers,
// booleans and dates only; text and data can be compared for equality. A filter naming
// an unknown attribute, or an ordering comparison of text or data, is not usable:
// fetchRows then reads the whole entity (the result is the same, only the reading is not
// partial).
#pragma once

#include "platform/objectgraph/Predicate.h"

#include <QString>
#include <QVariant>

#include <vector>

class EntityDescription;

class RowFilter
{
public:
    enum Op { Equal, Less, LessOrEqual, Greater, GreaterOrEqual, IsNull, IsNotNull };
    struct Condition
    {
        QString attribute;
        Op op = Equal;
        QVariant value;
    };

    // The empty filter: every row.
    RowFilter() = default;

    RowFilter& where(const QString& attribute, Op op, const QVariant& value = {})
    {
        if (op == Equal && !value.isValid())
            op = IsNull;
        m_conditions.push_back({attribute, op, value});
        return *this;
    }
    // low <= attribute <= high.
    RowFilter& between(const QString& attribute, const QVariant& low, const QVariant& high)
    {
        where(attribute, GreaterOrEqual, low);
        return where(attribute, LessOrEqual, high);
    }

    const std::vector<Condition>& conditions() const { return m_conditions; }
    bool isEmpty() const { return m_conditions.empty(); }

    // True when the store can evaluate every condition on `entity`.
    bool isUsableFor(const EntityDescription* entity) const;
    // The same filter in memory.
    Predicate predicate() const;

private:
    std::vector<Condition> m_conditions;
};
