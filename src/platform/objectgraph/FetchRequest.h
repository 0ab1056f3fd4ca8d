// What to fetch: an entity, an optional predicate, sort descriptors on key paths and a
// limit. Results include the context's pending changes: inserted objects that match,
// never deleted ones, and changed values as they are now. Without sort descriptors the
// order is the order in which objects came into the context (store rows by primary key,
// then insertions), which is stable.
//
// SortDescriptor is plain data of the request and stays with it.
#pragma once

#include "platform/objectgraph/Predicate.h"

#include <QList>
#include <QString>

struct SortDescriptor
{
    QString keyPath;
    bool ascending = true;
};

class FetchRequest
{
public:
    FetchRequest() = default;
    explicit FetchRequest(const QString& entityName, Predicate predicate = {},
                          QList<SortDescriptor> sort = {})
        : m_entityName(entityName), m_predicate(std::move(predicate)), m_sort(std::move(sort))
    {}

    const QString& entityName() const { return m_entityName; }
    void setEntityName(const QString& name) { m_entityName = name; }
    const Predicate& predicate() const { return m_predicate; }
    void setPredicate(const Predicate& p) { m_predicate = p; }
    const QList<SortDescriptor>& sortDescriptors() const { return m_sort; }
    void setSortDescriptors(const QList<SortDescriptor>& s) { m_sort = s; }
    // 0: no limit.
    qsizetype fetchLimit() const { return m_limit; }
    void setFetchLimit(qsizetype limit) { m_limit = limit; }

private:
    QString m_entityName;
    Predicate m_predicate;
    QList<SortDescriptor> m_sort;
    qsizetype m_limit = 0;
};

enum class Aggregate { Min, Max };
