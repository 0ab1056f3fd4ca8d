// The task colour picker the task tree opens at a row's colour button, and the notification
// through which a chosen colour reaches the tree: "HVChangeTaskColorToNotification" on the
// default centre, no object, user info "color" (a QColor) and, for a colour dropped on a
// task row, "taskID" (the task's uuid; absent when the colour was chosen in the picker
// opened from a colour button). The popovers own the picker; until it exists the tree runs
// without one. Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace TaskColorNotifications {
inline const QString HVChangeTaskColorToNotification = QStringLiteral("HVChangeTaskColorToNotification");
inline const QString ColorKey = QStringLiteral("color");
inline const QString TaskIDKey = QStringLiteral("taskID");
} // namespace TaskColorNotifications

class TaskColorPickerInterface
{
public:
    virtual ~TaskColorPickerInterface() = default;
    virtual bool isShown() const = 0;
    // Closes it (it may take a moment: isShown stays true until it has closed).
    virtual void close() = 0;
    // The colour button that opened it (not owned; it may go first).
    virtual void setOriginTaskColorButton(QWidget* button) = 0;
    // Shows it to the right of `button`.
    virtual void showRelativeToButton(QWidget* button) = 0;
    // The hexadecimal field shows `hex` (six digits, no "#").
    virtual void setHexText(const QString& hex) = 0;
};

// How the main window gets its picker: the composition root installs a factory once at
// start; the main window makes one picker with it when it builds its tree. No factory: no
// picker (the swatch refuses).
namespace TaskColorPickers {
using Factory = std::function<std::unique_ptr<TaskColorPickerInterface>()>;
void setFactory(Factory factory);
// A new picker; nullptr without a factory.
std::unique_ptr<TaskColorPickerInterface> make();
} // namespace TaskColorPickers
