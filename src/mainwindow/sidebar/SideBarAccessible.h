// What assistive technology sees of the main window's sidebar: a list of four tabs named as
// the rows read ("Timings", "Pie", "Bar", "Line"), top to bottom, each with its place on
// the screen; the row shown as chosen is the selected tab, and a tab's press action chooses
// its row as a click on it does. Installed once, by the first sidebar made.
#pragma once

namespace SideBarAccessible {

void install();

} // namespace SideBarAccessible
