// What the application shell calls on the controllers that other folders own, one
// interface per header; this header gathers them for the sources that use several. The
// application delegate holds each as a nullable pointer: a save and its refresh pass may
// run before any controller exists (a first start saves the new preferences row early in
// the launch), so every call through one of them is guarded. The owners implement these
// in their folders and the composition root hands them to the shell through the factories
// of app/ViewFactories.h; tests install fakes. Main thread only.
#pragma once

#include "app/AboutWindowInterface.h"
#include "app/AddTimingPopoverInterface.h"
#include "app/ConsideredTasksInterface.h"
#include "app/MainMenuControllerInterface.h"
#include "app/MainWindowControllerInterface.h"
#include "app/MenubarControllerInterface.h"
#include "app/PanelControllerInterface.h"
#include "app/PreferencesControllerInterface.h"
#include "app/StatusItemViewInterface.h"
#include "app/TaskPopoverInterface.h"
#include "app/TimerControllerInterface.h"
#include "app/TimersRunningWindowInterface.h"
