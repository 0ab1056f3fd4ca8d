// What the application shell calls on the controllers that other folders own, one
// interface per header; this header gathers them for the sources that use several. The
// application delegate holds each as a nullable pointer: a save and its refresh pass may
// run before any controller exists (a first start saves the new preferences row early in
// the launch), so every call through one of them is guarded. The owners implement these
// in their folders and the composition root hands them to the shell through the factories
// of app/interfaces/ViewFactories.h; tests install fakes. Main thread only.
#pragma once

#include "app/interfaces/AboutWindowInterface.h"
#include "app/interfaces/AddTimingPopoverInterface.h"
#include "app/interfaces/ConsideredTasksInterface.h"
#include "app/interfaces/MainMenuControllerInterface.h"
#include "app/interfaces/MainWindowControllerInterface.h"
#include "app/interfaces/MenubarControllerInterface.h"
#include "app/interfaces/PanelControllerInterface.h"
#include "app/interfaces/PreferencesControllerInterface.h"
#include "app/interfaces/StatusItemViewInterface.h"
#include "app/interfaces/TaskPopoverInterface.h"
#include "app/interfaces/TimerControllerInterface.h"
#include "app/interfaces/TimersRunningWindowInterface.h"
