/*
 * Shows and edits one task at a time, kept by a weak handle that task() checks again at each use.
 * buildMiddle makes the fields before the popover that takes them exists; updateView later reads
 * everything from the task, under a flag that makes both pop-up handlers return at once. A choice
 * of rounding type rearranges the block immediately, but the write to the task waits for a
 * zero-delay Scheduler job. An ended notes edit is written straight away inside one undo group,
 * and only its save is put off.
 */
#include "popovers/info/HVTaskGetInfoPopoverViewContoller.h"

#include "popovers/info/RoundingBlockAnimation.h"

#include "model/records/HVCDOrigin.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Scheduler.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/InfoPopoverFacts.h"
#include "popovers/info/InfoPopoverSave.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>

namespace {

// Both pop-up handlers schedule under this one key, with the controller as the owner of the job.
const QString kRoundingKey = QStringLiteral("roundingChanged");
// The minute steps of the minutes pop-up; each item's data is its number of minutes.
constexpr int kMinuteSteps[] = {1, 2, 3, 5, 6, 10, 12, 15, 20, 30, 60};

// Only the text colour of a copy of the label's own palette changes, so its other colours stay as
// they were.
void setCaptionActive(QLabel* label, bool active)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, HVNotesPopover::captionColour(active));
    label->setPalette(palette);
}


} // namespace

HVTaskGetInfoPopoverViewContoller::HVTaskGetInfoPopoverViewContoller(QObject* parent) : QObject(parent)
{
    // buildMiddle runs as an argument, before the HVNotesPopover is constructed and while
    // m_popover is still null, so nothing in it may use the popover.
    m_popover = new HVNotesPopover(*this, HVPopoverNotesTextView::Kind::Task, buildMiddle(), this);
}

HVTaskGetInfoPopoverViewContoller::~HVTaskGetInfoPopoverViewContoller()
{
    // The rounding type's job captures this, so none may be left waiting once the controller is
    // gone.
    Scheduler::shared().cancelAll(this);
}

QWidget* HVTaskGetInfoPopoverViewContoller::buildMiddle()
{
    auto* middle = new QWidget;
    QGridLayout* grid = HVNotesPopover::fieldsGrid(middle);
    Fields& f = m_fields;
    // Set before the rounding block is made: its height callback, setBlockHeight, writes through
    // this pointer.
    f.middle = middle;
    int row = 0;
    // The caption is handed back only for the three totals, whose grey updateView changes with the
    // values; the other captions keep the active grey.
    const auto add = [&](const QString& caption, QLabel*& value, QLabel** captionOut = nullptr) {
        QLabel* label = HVNotesPopover::addFieldRow(grid, row, caption, value, 2);
        if (captionOut)
            *captionOut = label;
    };
    add(tr("Active:"), f.duration, &f.durationLabel);
    add(tr("Archived:"), f.archivedDuration, &f.archivedDurationLabel);
    add(tr("Total:"), f.totalDuration, &f.totalDurationLabel);
    add(tr("Created:"), f.createdDate);
    add(tr("First day:"), f.startedDate);
    add(tr("Last day:"), f.updatedDate);
    add(tr("Devices:"), f.device);
    add(tr("Users:"), f.user);
    add(tr("Origin:"), f.origin);
    add(tr("Archived task:"), f.archived);
    QLabel* rounding = HVNotesPopover::smallLabel(tr("Rounding:"), middle);
    setCaptionActive(rounding, true);
    rounding->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.roundingType = new QComboBox(middle);
    f.roundingType->addItems({tr("Inherit from parent"), tr("No rounding"), tr("Round up"), tr("Round to nearest"),
                              tr("Round down")});
    f.roundingType->setAccessibleName(tr("Rounding"));
    f.roundingMinutes = new QComboBox(middle);
    for (int minutes : kMinuteSteps)
        f.roundingMinutes->addItem(minutes == 1 ? tr("1 minute") : tr("%1 minutes").arg(minutes), minutes);
    f.roundingMinutes->setAccessibleName(tr("Rounding minutes"));
    f.inheritedRounding = HVNotesPopover::smallLabel(QString(), middle);
    grid->addWidget(rounding, row, 0);
    grid->addWidget(f.roundingType, row, 1, 1, 2);
    ++row;
    // The minutes pop-up and the inherited text share one cell, so the rounding block must not
    // show both at once; with no rounding it shows neither.
    grid->addWidget(f.roundingMinutes, row, 1, 1, 2);
    grid->addWidget(f.inheritedRounding, row, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    // The empty row below the last one takes the spare height, which keeps the fields together at
    // the top while the block changes its height.
    grid->setRowStretch(row + 1, 1);
    m_roundingBlock = new RoundingBlockAnimation(f.roundingMinutes, f.inheritedRounding, InfoPopoverFacts::kShortBlock,
                                                 InfoPopoverFacts::kTallBlock, [this](int h) { setBlockHeight(h); }, this);
    // QComboBox sends activated for a user's choice only, not for setCurrentIndex, so filling the
    // pop-ups from code starts no write to the task. It is sent even when the current item is
    // chosen again.
    connect(f.roundingType, &QComboBox::activated, this, &HVTaskGetInfoPopoverViewContoller::roundingTypeChanged);
    connect(f.roundingMinutes, &QComboBox::activated, this,
            &HVTaskGetInfoPopoverViewContoller::roundingMinutesChanged);
    return middle;
}

bool HVTaskGetInfoPopoverViewContoller::isShown() const
{
    return m_popover->isShown();
}

HVCDTask* HVTaskGetInfoPopoverViewContoller::task() const
{
    // The static cast holds because setTask, which takes an HVCDTask, is the only place that fills
    // m_task.
    auto* task = static_cast<HVCDTask*>(m_task.get());
    return task && !task->isDeleted() ? task : nullptr;
}

void HVTaskGetInfoPopoverViewContoller::close()
{
    m_popover->close();
}

void HVTaskGetInfoPopoverViewContoller::showRelativeToRect(const QRect& rect, QWidget* view)
{
    m_popover->showRelativeToRect(QRectF(rect), view);
}

void HVTaskGetInfoPopoverViewContoller::setTask(HVCDTask* task)
{
    // The edit has to end before m_task is replaced, because notesEditingEnded writes into
    // whatever task() answers then. Setting the same task again leaves an edit under way alone.
    if (task != m_task.get())
        m_popover->notesView()->endEditing(); // the edit belongs to the task shown so far
    m_task = WeakObjectHandle<ManagedObject>(task);
}

void HVTaskGetInfoPopoverViewContoller::notesKeyDownEvent(QKeyEvent* event)
{
    m_popover->notesKeyDownEvent(event);
}

void HVTaskGetInfoPopoverViewContoller::makeNotesFirstResponder()
{
    m_popover->makeNotesFirstResponder();
}

QStringList HVTaskGetInfoPopoverViewContoller::pathComponents() const
{
    HVCDTask* task = this->task();
    return task ? task->getTaskNameComponents() : QStringList();
}

QString HVTaskGetInfoPopoverViewContoller::notesText() const
{
    HVCDTask* task = this->task();
    return task ? task->taskDescription() : QString();
}

// Called by the rounding block with each height it wants. The fixed height changes the size the
// content asks for, and the popover follows that.
void HVTaskGetInfoPopoverViewContoller::setBlockHeight(int height)
{
    m_middleHeight = height;
    m_fields.middle->setFixedHeight(height);
}

void HVTaskGetInfoPopoverViewContoller::selectMinutes(qint16 effectiveCode)
{
    // findData looks for the item whose data is this number of minutes: 15 is found at index 7. A
    // number that is not among the steps, such as 7, gives -1 and so selects the first item, 1
    // minute.
    const int index = m_fields.roundingMinutes->findData(InfoPopoverFacts::minutesTagFor(effectiveCode));
    m_fields.roundingMinutes->setCurrentIndex(index >= 0 ? index : 0);
}

void HVTaskGetInfoPopoverViewContoller::updateView()
{
    HVCDTask* task = this->task();
    if (!task)
        return;
    // No path may return between here and the line that clears the flag, or both pop-ups would
    // stop responding to the user.
    m_filling = true;
    Fields& f = m_fields;
    // Rounding.
    const qint16 effective = task->getProperRounding();
    const InfoPopoverFacts::RoundingBlock block =
        InfoPopoverFacts::roundingBlock(task->rounding(), task->parentTask() != nullptr, effective);
    // The inherit item is hidden, not removed, so the other items keep their indexes;
    // roundingTypeChanged relies on them when it works out the type from the index.
    if (auto* list = qobject_cast<QListView*>(f.roundingType->view()))
        list->setRowHidden(0, block.inheritItemHidden);
    f.roundingType->setCurrentIndex(block.typeIndex);
    // While the minutes are hidden their old selection stays; roundingTypeChanged selects afresh
    // before it shows them.
    if (block.minutesShown)
        selectMinutes(effective);
    f.inheritedRounding->setText(block.inheritedText);
    m_roundingBlock->set(block.height, block.minutesShown, block.inheritedShown);
    // Time values.
    const InfoPopoverFacts::TimeValues values = InfoPopoverFacts::timeValues(
        task->getAllTimeExcludingArchivedDescendants(), task->getAllTimeExcludingRunningTimings(false),
        task->hasAnArchivedDescendantTask(), task->hasAnUnarchivedDescendantTask(), task->isArchived());
    f.duration->setText(values.duration);
    f.archivedDuration->setText(values.archivedDuration);
    f.totalDuration->setText(values.totalDuration);
    setCaptionActive(f.durationLabel, values.durationActive);
    setCaptionActive(f.archivedDurationLabel, values.archivedActive);
    setCaptionActive(f.totalDurationLabel, values.totalActive);
    // Days.
    f.createdDate->setText(InfoPopoverFacts::dayText(task->createdDay()));
    const HVDayRange days = task->getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildrenIgnoringArchive(true);
    // A latest day of 0 stands for no day with time, and then neither end of the range is used.
    if (days.latest != 0) {
        f.updatedDate->setText(InfoPopoverFacts::dayText(qint32(days.latest)));
        f.startedDate->setText(InfoPopoverFacts::dayText(qint32(days.earliest)));
    } else {
        f.updatedDate->setText(QStringLiteral("Never"));
        f.startedDate->setText(QStringLiteral("Never"));
    }
    // Origins.
    QList<InfoPopoverFacts::OriginEntry> origins;
    for (const HVCDOrigin* origin : task->origins())
        if (origin)
            origins.append({origin->device(), origin->user(), origin->type()});
    const InfoPopoverFacts::OriginSummary summary = InfoPopoverFacts::summarizeOrigins(origins);
    f.device->setText(summary.devices);
    f.user->setText(summary.users);
    f.origin->setText(summary.kinds);
    f.archived->setText(task->isArchived() ? QStringLiteral("Yes") : QStringLiteral("No"));
    m_filling = false;
}

void HVTaskGetInfoPopoverViewContoller::roundingTypeChanged(int index)
{
    if (m_filling)
        return;
    HVCDTask* task = this->task();
    if (!task)
        return;
    Fields& f = m_fields;
    // From index 2 on the types need a number of minutes. The task still has its old rule here, so
    // this selection is provisional; the job below selects again once the new type is set.
    if (index >= 2) {
        selectMinutes(task->getProperRounding());
        m_roundingBlock->showMinutes();
    } else if (index == 1) {
        m_roundingBlock->showNeither();
    } else {
        // The text shows the parent's effective rounding, read from the parent because the task
        // itself does not inherit yet. A task without a parent gets the description of code 0.
        HVCDTask* parent = task->parentTask();
        f.inheritedRounding->setText(InfoPopoverFacts::roundingDescription(parent ? parent->getProperRounding() : 0));
        m_roundingBlock->showInherited();
    }
    // The task's setter names the undo step and saves; on the next turn, after the pop-ups
    // were rearranged.
    WeakObjectHandle<ManagedObject> handle(task);
    // The job keeps a weak handle because the task can be deleted before it runs. The handle also
    // ties the write to the task the choice was made for, even if setTask has moved the popover on
    // by then.
    Scheduler::shared().scheduleAfter(this, kRoundingKey, 0, [this, handle, index] {
        auto* t = static_cast<HVCDTask*>(handle.get());
        if (!t || t->isDeleted())
            return;
        // The pop-up's index is one above the task's type: item 0, inherit, gives -1, no rounding
        // gives 0 and round down, item 4, gives 3. Reordering the items would change what is
        // stored.
        t->setRoundingType(qint16(index - 1));
        // Read after the setter, so that the minutes follow the rule now in force. For a code
        // below 100 the selection stays as it is.
        const qint16 c = t->getProperRounding();
        if (c >= 100)
            selectMinutes(c);
    });
}

void HVTaskGetInfoPopoverViewContoller::roundingMinutesChanged(int index)
{
    if (m_filling)
        return;
    const int minutes = m_fields.roundingMinutes->itemData(index).toInt();
    // No check for a missing task is needed here: an empty handle makes the job do nothing. The
    // minutes are read before scheduling, so a later change of the pop-up does not alter this
    // write.
    WeakObjectHandle<ManagedObject> handle(task());
    Scheduler::shared().scheduleAfter(this, kRoundingKey, 0, [handle, minutes] {
        auto* t = static_cast<HVCDTask*>(handle.get());
        if (t && !t->isDeleted())
            t->setRoundingMinutes(qint16(minutes));
    });
}

void HVTaskGetInfoPopoverViewContoller::notesEditingEnded(const QString& text)
{
    HVCDTask* task = this->task();
    if (!task || task->taskDescription() == text)
        return; // deleted meanwhile, or nothing changed: no step, no save
    HVManagedObjectContext* context = hvContextOf(task);
    {
        HVNamedUndoGroup group(context, kEditTaskDescription);
        task->setTaskDescription(text);
        // Pending changes are processed while the group is still open, so that what they register
        // for undo falls into the named step. The inner braces close the group before the save is
        // asked for.
        if (context)
            context->processPendingChanges();
    }
    InfoPopoverSave::saveLater(this, context);
}
