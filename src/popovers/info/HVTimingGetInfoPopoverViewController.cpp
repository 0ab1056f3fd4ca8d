/*
 * Shows one row, a timing or a timing set, and tells the two apart by a dynamic cast wherever they
 * differ. updateView fills the fields and, for a running item, starts a chain of one-second jobs:
 * each updateDuration writes the duration and schedules the next. The chain ends when the popover
 * closes, the item is gone or updateView finds it no longer running. An ended edit of a timing's
 * note is written at once in one undo group and saved later.
 */
#include "popovers/info/HVTimingGetInfoPopoverViewController.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/Scheduler.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/InfoPopoverFacts.h"
#include "popovers/info/InfoPopoverSave.h"
#include "util/dates/DateAdditions.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>

HVTimingGetInfoPopoverViewController::HVTimingGetInfoPopoverViewController(QObject* parent) : QObject(parent)
{
    m_popover = new HVNotesPopover(*this, HVPopoverNotesTextView::Kind::Timing, buildMiddle(), this);
}

HVTimingGetInfoPopoverViewController::~HVTimingGetInfoPopoverViewController()
{
    // The refresh job captures this, so it must not outlive the controller.
    Scheduler::shared().cancelAll(this);
}

QWidget* HVTimingGetInfoPopoverViewController::buildMiddle()
{
    auto* middle = new QWidget;
    QGridLayout* grid = HVNotesPopover::fieldsGrid(middle);
    int row = 0;
    const auto add = [&](const QString& caption, QLabel*& value) { HVNotesPopover::addFieldRow(grid, row, caption, value); };
    add(tr("Day:"), m_fields.date);
    add(tr("Duration:"), m_fields.duration);
    add(tr("Devices:"), m_fields.device);
    add(tr("Users:"), m_fields.user);
    add(tr("Origin:"), m_fields.origin);
    // Each value takes a single column here, so column 1 gets the spare width.
    grid->setColumnStretch(1, 1);
    return middle;
}

void HVTimingGetInfoPopoverViewController::setTimingOrTimingSet(HVTimingSetOrTiming* item)
{
    // The weak handle needs a ManagedObject while callers pass the interface, hence the cast. A
    // null item casts to null and leaves the popover with nothing to show.
    auto* object = dynamic_cast<ManagedObject*>(item);
    if (object != m_item.get())
        m_popover->notesView()->endEditing();
    m_item = WeakObjectHandle<ManagedObject>(object);
}

HVTimingSetOrTiming* HVTimingGetInfoPopoverViewController::timingOrTimingSet() const
{
    ManagedObject* object = m_item.get();
    return object && !object->isDeleted() ? dynamic_cast<HVTimingSetOrTiming*>(object) : nullptr;
}

void HVTimingGetInfoPopoverViewController::showForTiming(HVTimingSetOrTiming* item, QWidget* anchor, const QRect& rect)
{
    // The item comes first, because showing reads the path, the notes and the fields from it.
    setTimingOrTimingSet(item);
    m_popover->showRelativeToRect(QRectF(rect), anchor);
}

bool HVTimingGetInfoPopoverViewController::isShown() const
{
    return m_popover->isShown();
}

void HVTimingGetInfoPopoverViewController::close()
{
    m_popover->close();
}

void HVTimingGetInfoPopoverViewController::notesKeyDownEvent(QKeyEvent* event)
{
    m_popover->notesKeyDownEvent(event);
}

void HVTimingGetInfoPopoverViewController::makeNotesFirstResponder()
{
    m_popover->makeNotesFirstResponder();
}

QStringList HVTimingGetInfoPopoverViewController::pathComponents() const
{
    HVTimingSetOrTiming* item = timingOrTimingSet();
    HVCDTask* task = item ? item->task() : nullptr;
    return task ? task->getTaskNameComponents() : QStringList();
}

QString HVTimingGetInfoPopoverViewController::notesText() const
{
    HVTimingSetOrTiming* item = timingOrTimingSet();
    return item ? item->note() : QString();
}

bool HVTimingGetInfoPopoverViewController::notesHaveTimeTags() const
{
    return dynamic_cast<HVCDTimingSet*>(timingOrTimingSet()) != nullptr;
}

bool HVTimingGetInfoPopoverViewController::notesEditable() const
{
    // The cast of a null pointer is null, so an item that is gone is not editable, just as it has
    // no time tags.
    return dynamic_cast<HVCDTiming*>(timingOrTimingSet()) != nullptr;
}

void HVTimingGetInfoPopoverViewController::updateView()
{
    HVTimingSetOrTiming* item = timingOrTimingSet();
    if (!item)
        return;
    m_fields.duration->setText(DateAdditions::getStringOfDuration_hms(item->duration()));
    // The stored day itself: read as a calendar date, it cannot move with a zone.
    m_fields.date->setText(
        InfoPopoverFacts::dayText(DateAdditions::hvYearMonthDayFromHVDate(qint32(item->absDay()))));
    QList<InfoPopoverFacts::OriginEntry> origins;
    // A set gathers the origins of its timings, one entry for each timing that has one, so the
    // list can hold the same devices and users several times when it is summarized. A single
    // timing gives one entry at most.
    if (auto* set = dynamic_cast<HVCDTimingSet*>(item)) {
        for (const HVCDTiming* timing : set->timings())
            if (const HVCDOrigin* origin = timing ? timing->origin() : nullptr)
                origins.append({origin->device(), origin->user(), origin->type()});
    } else if (auto* timing = dynamic_cast<HVCDTiming*>(item)) {
        if (const HVCDOrigin* origin = timing->origin())
            origins.append({origin->device(), origin->user(), origin->type()});
    }
    const InfoPopoverFacts::OriginSummary summary = InfoPopoverFacts::summarizeOrigins(origins);
    m_fields.device->setText(summary.devices);
    m_fields.user->setText(summary.users);
    m_fields.origin->setText(summary.kinds);
    // One refresh chain, whatever started the one before.
    Scheduler::shared().cancel(this, kUpdateDurationKey);
    // For an item that is not running nothing more is scheduled, and the cancel above has already
    // ended an earlier chain.
    if (item->running())
        scheduleDuration();
}

void HVTimingGetInfoPopoverViewController::scheduleDuration()
{
    // updateDuration is public: a call to it while a job is waiting would start a second chain
    // without this cancel.
    Scheduler::shared().cancel(this, kUpdateDurationKey);
    Scheduler::shared().scheduleAfter(this, kUpdateDurationKey, 1.0, [this] { updateDuration(); });
}

void HVTimingGetInfoPopoverViewController::updateDuration()
{
    // Returning without scheduling ends the chain once the item is gone.
    HVTimingSetOrTiming* item = timingOrTimingSet();
    if (!item)
        return;
    // The duration is asked of the item each time, not counted up here, so a job that runs late
    // adds no error.
    m_fields.duration->setText(DateAdditions::getStringOfDuration_hms(item->duration()));
    scheduleDuration();
}

// The item stays set; only the refresh stops, and the updateView of the next showing starts it
// again if the item is running.
void HVTimingGetInfoPopoverViewController::popoverDidClose()
{
    Scheduler::shared().cancel(this, kUpdateDurationKey);
}

void HVTimingGetInfoPopoverViewController::notesEditingEnded(const QString& text)
{
    auto* timing = dynamic_cast<HVCDTiming*>(timingOrTimingSet());
    if (!timing || timing->note() == text)
        return; // deleted meanwhile, a set, or nothing changed: no step, no save
    HVManagedObjectContext* context = hvContextOf(timing);
    {
        // The group lives only for the inner block, so the new note and the changes processed with
        // it form one step, closed before the save is scheduled.
        HVNamedUndoGroup group(context, kEditTimingNotes);
        timing->setNote(text);
        if (context)
            context->processPendingChanges();
    }
    InfoPopoverSave::saveLater(this, context);
}
