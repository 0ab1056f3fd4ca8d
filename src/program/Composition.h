// The composition root: where the program wires the real objects of every folder into the
// application shell. Built into the horavant executable only (not hv_app).
#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class SingleInstance;

namespace Composition {

// Why the program cannot show windows here (no display), as one line; empty when it can.
// Chooses the X11 platform when the user chose none.
QString prepareDisplay();
// Closes the connection prepareDisplay() kept open for the X display; called once the
// toolkit has connected (the application object exists). Nothing when none is open.
void displayChecked();

// Builds the application on `app` and runs its event loop; the exit code. `startActions`
// (hot-key actions asked for on the command line) run once the launch is over.
int run(QApplication& app, SingleInstance& instance, const QStringList& startActions = {});

} // namespace Composition
