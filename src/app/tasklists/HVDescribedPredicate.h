// A fetch predicate of the object store together with the text that describes it (the
// predicate format the lists were specified with, its arguments written %@), so that a
// list's predicate can be shown, logged and compared in tests. The text is never parsed:
// the predicate is the C++ one.
#pragma once

#include "platform/objectgraph/Predicate.h"

#include <QString>

struct HVDescribedPredicate
{
    Predicate predicate;
    QString format;
};
