// What the main window takes from the data displays (the timings table and the pie, bar
// and line charts) and from the date range picker's column, one interface per header; this
// header gathers them. The displays and the picker
// implement these in their own folders; the composition root hands them to the main window
// through the factories of app/interfaces/ViewFactories.h, tests with fakes. A factory left empty
// means the view does not exist yet: the main window then runs without it (an empty
// display column, an empty date picker column). Main thread only.
#pragma once

#include "app/interfaces/DataDisplayInterface.h"
#include "app/interfaces/DataDisplayResources.h"
#include "app/interfaces/DatePickerViewInterface.h"
#include "app/interfaces/ExportControllerInterface.h"
