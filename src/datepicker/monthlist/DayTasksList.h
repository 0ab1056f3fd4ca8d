// The plain list of a day's tasks the date picker shows in its day popover while no richer
// content is given: per line a colour dot and the task's full path (looked up by uuid in
// the main context; "(deleted task)" for a uuid that names none). Main thread only.
#pragma once

#include "app/interfaces/DayTasksContentInterface.h"

#include <QStringList>
#include <QWidget>

class DayTasksList : public QWidget, public DayTasksContentInterface
{
public:
    static constexpr int kLineHeight = 20;
    static constexpr int kWidth = 220;

    explicit DayTasksList(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void setEntries(const QList<DayTaskEntry>& entries) override;
    QSize preferredSize() const override;
    QSize sizeHint() const override { return preferredSize(); }
    const QStringList& names() const { return m_names; }
    const QList<DayTaskEntry>& entries() const { return m_entries; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DayTaskEntry> m_entries;
    QStringList m_names;
};
