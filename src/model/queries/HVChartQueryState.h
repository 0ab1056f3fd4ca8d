// The charts' name for the query snapshot: a chart request takes HVTaskQueryState::current()
// on the main thread and hands it to its worker context's queries (the `...2` twins).
#pragma once

#include "model/queries/HVTaskQueryState.h"

using HVChartQueryState = HVTaskQueryState;
