/*
 * Names are looked up once, when the entries are set, and painting reads only the stored copies,
 * so a task renamed later keeps its old name here until the entries are set again.
 */
#include "datepicker/monthlist/DayTasksList.h"

#include "model/services/HVDelegate.h"
#include "model/tasks/HVCDTask.h"

#include <QPainter>

DayTasksList::DayTasksList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dayTasksList"));
    setAccessibleName(QStringLiteral("Tasks of the day"));
}

void DayTasksList::setEntries(const QList<DayTaskEntry>& entries)
{
    m_entries = entries;
    m_names.clear();
    HVDelegate* delegate = HVDelegate::applicationDelegate();
    HVManagedObjectContext* context = delegate ? delegate->managedObjectContext() : nullptr;
    for (const DayTaskEntry& entry : entries) {
        HVCDTask* task = context ? HVCDTask::getCoreDataTaskWithUUID(entry.taskID, context) : nullptr;
        // One name is added per entry, even for a missing task or context, because paintEvent
        // pairs names and entries by index.
        m_names.append(task ? task->getFullTaskName() : QStringLiteral("(deleted task)"));
    }
    setAccessibleDescription(m_names.join(QStringLiteral(", ")));
    resize(preferredSize());
    update();
}

// The 8 is a 4 px margin above and below the lines: three entries give 68 px, none gives 8.
QSize DayTasksList::preferredSize() const { return QSize(kWidth, 8 + kLineHeight * int(m_entries.size())); }

void DayTasksList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const int y = 4 + int(i) * kLineHeight;
        p.setPen(Qt::NoPen);
        p.setBrush(m_entries[i].color);
        // The 8 px dot is centred in the 20 px line, so its top lies 6 px below y.
        p.drawEllipse(QRectF(8, y + kLineHeight / 2.0 - 4, 8, 8));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(24, y, width() - 30, kLineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(m_names.value(i), Qt::ElideRight, width() - 30));
    }
}
