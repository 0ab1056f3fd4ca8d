// Small helpers shared by the model's files.
#pragma once

#include "platform/objectgraph/ManagedObject.h"

#include <QList>

// The static_cast checks nothing, so the caller must know that the objects are of class T.
template <class T> QList<T*> hvCastList(const ObjectList& objects)
{
    QList<T*> result;
    result.reserve(objects.size());
    for (ManagedObject* object : objects)
        result.append(static_cast<T*>(object));
    return result;
}

// False for an empty list.
template <class T, class Pred> bool hvAnyOf(const QList<T*>& list, Pred pred)
{
    return std::any_of(list.cbegin(), list.cend(), pred);
}

// std::count_if returns a signed count; it is never negative, so the conversion keeps its value.
template <class T, class Pred> quint64 hvCountIf(const QList<T*>& list, Pred pred)
{
    return quint64(std::count_if(list.cbegin(), list.cend(), pred));
}
