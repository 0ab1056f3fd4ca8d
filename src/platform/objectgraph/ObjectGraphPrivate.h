// Internals shared by the object-graph sources (not part of the public interface).
#pragma once

#include "ManagedObject.h"

#include <utility>
#include <vector>

// Old values of the keys an object changed: since the last save and since the event began.
// The first change of a key in a period records its old value; later ones keep it.
struct ManagedObject::Tracking
{
    std::vector<std::pair<int, QVariant>> committed;
    std::vector<std::pair<int, QVariant>> event;
    bool inEvent = false;             // the object changed in the current event
    bool existedAtEventStart = true;  // alive in the context when the event began
};
