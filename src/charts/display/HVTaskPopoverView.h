// The content of the small popovers that list tasks: one row per task with a coloured dot,
// the task's full path (its steps separated by a chevron) and, where the caller gives one,
// a text straight after the path (the charts put ", 2h 5m" there). It knows nothing of
// charts or days: it draws the list it is given, looks each task's path up anew on every
// measure and paint (a renamed task shows its new path), sizes itself and the popover
// showing it (TaskPopoverSizing), and closes that popover on any click inside it.
//
// It is also the date picker's day-tasks content (DayTasksContentInterface), shown there in
// that popover (sized as the system popover). Main thread only.
#pragma once

#include "app/interfaces/DayTasksContentInterface.h"
#include "controls/popover/ArrowPopoverController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>



struct TaskPopoverEntry
{
    QString taskID;
    QColor taskColor;
    std::optional<QString> taskDuration;
    bool operator==(const TaskPopoverEntry&) const = default;
};

class HVTaskPopoverView : public QWidget, public DayTasksContentInterface
{
    Q_OBJECT
public:
    // The full path (" ❯ "-joined names) of the task with a uuid; empty for none.
    using PathLookup = std::function<QString(const QString& uuid)>;

    explicit HVTaskPopoverView(PathLookup lookup, QWidget* parent = nullptr);

    // Stores the rows, measures them, resizes the popover (when one is set) and itself.
    void setIdsAndColors(const QList<TaskPopoverEntry>& entries);
    const QList<TaskPopoverEntry>& idsAndColors() const { return m_entries; }

    ArrowPopoverController* popoverController() const { return m_popoverController; }
    void setPopoverController(ArrowPopoverController* controller) { m_popoverController = controller; }
    // Hosted by a popover of the system's kind (the date picker's): a click asks this to close it.
    void setSystemPopoverCloser(std::function<void()> close) { m_systemPopoverCloser = std::move(close); }

    // DayTasksContentInterface.
    QWidget* widget() override { return this; }
    void setEntries(const QList<DayTaskEntry>& entries) override;
    QSize preferredSize() const override { return m_size; }

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString pathOf(const QString& uuid) const;

    PathLookup m_lookup;
    QList<TaskPopoverEntry> m_entries;
    QPointer<ArrowPopoverController> m_popoverController;
    std::function<void()> m_systemPopoverCloser;
    bool m_inSystemPopover = false;
    QSize m_size;
};
