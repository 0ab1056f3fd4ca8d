/*
 * Fills and shows a popover with the header of one timing: task path, day, start, end and
 * duration. Text making is kept in a static function that touches no widgets; fill() writes its
 * result into the labels and, for a running timing, starts the refresh. Each refresh is a one-shot
 * that schedules the next, so the chain ends when the timing stops, disappears or the popover
 * closes. The timing is held weakly and looked up again at every use, because it can be deleted
 * while its details are on screen.
 */
#include "popovers/addnote/HVAddNotePanelInfoViewController.h"

#include "controls/popover/ArrowPopoverController.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Scheduler.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/HVPopoverView.h"
#include "popovers/notes/HVPopoverTaskNameTextField.h"
#include "util/dates/Calendar.h"
#include "util/dates/DateAdditions.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Whatever the timing lacks stays an empty string or list, and fill() then clears the matching
// label instead of leaving the previous timing's text.
HVAddNotePanelInfoViewController::Texts HVAddNotePanelInfoViewController::textsFor(const HVCDTiming& timing,
                                                                                    const QLocale& locale)
{
    Texts texts;
    if (const HVCDTask* task = timing.task())
        texts.path = task->getTaskNameComponents();
    const QTimeZone zone = Calendar::timeZoneWithName(timing.timezone());
    if (const std::optional<Date> start = timing.startDate()) {
        // Day and time are both read after conversion to the timing's zone: 22:30 GMT on 1 May,
        // recorded two hours ahead, gives 2 May and 00:30.
        const QDateTime at = start->toQDateTime(zone);
        texts.date = locale.toString(at.date(), QLocale::LongFormat);
        texts.start = locale.toString(at.time(), QLocale::ShortFormat);
    }
    // Running is tested first, so a running timing reads "now" whatever its end date holds.
    if (timing.running())
        texts.end = tr("now");
    else if (const std::optional<Date> end = timing.endDate())
        texts.end = locale.toString(end->toQDateTime(zone).time(), QLocale::ShortFormat);
    texts.duration = DateAdditions::getStringOfDuration_hms(timing.duration());
    return texts;
}

HVAddNotePanelInfoViewController::HVAddNotePanelInfoViewController(QObject* parent)
    : QObject(parent), m_popover(new ArrowPopoverController(this))
{
    auto* view = new HVPopoverView;
    view->setCloseHook([this] { close(); });
    // The info popovers' fixed light look.
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xf6, 0xf6, 0xf6));
    light.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    view->setPalette(light);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(16, 12, 16, 10);
    layout->setSpacing(6);
    m_taskName = new HVPopoverTaskNameTextField(view);
    layout->addWidget(m_taskName);
    auto* middle = new QWidget(view);
    QGridLayout* grid = HVNotesPopover::fieldsGrid(middle);
    int row = 0;
    // The label pointer goes in by reference, as this is where the four value members get their
    // labels.
    const auto add = [&](const QString& caption, QLabel*& value) { HVNotesPopover::addFieldRow(grid, row, caption, value); };
    add(tr("Day:"), m_date);
    add(tr("Start:"), m_start);
    add(tr("End:"), m_end);
    add(tr("Duration:"), m_duration);
    grid->setColumnStretch(1, 1);
    layout->addWidget(middle);
    m_view = view;
    m_popover->setContentViewController(view);
    m_popover->setDelegate(this);
    m_popover->setColor(QColor(0xf6, 0xf6, 0xf6));
}

HVAddNotePanelInfoViewController::~HVAddNotePanelInfoViewController()
{
    // The scheduled callbacks capture this. The popover is a child object that outlives this
    // destructor's body, so it must also lose its delegate here.
    Scheduler::shared().cancelAll(this);
    m_popover->setDelegate(nullptr);
}

void HVAddNotePanelInfoViewController::setTiming(HVCDTiming* timing)
{
    m_timing = WeakObjectHandle<ManagedObject>(timing);
}

HVCDTiming* HVAddNotePanelInfoViewController::timing() const
{
    ManagedObject* object = m_timing.get();
    // An object marked deleted can still be reachable through the handle, so it counts as no
    // timing.
    return object && !object->isDeleted() ? dynamic_cast<HVCDTiming*>(object) : nullptr;
}

void HVAddNotePanelInfoViewController::showRelativeToRect(const QRectF& rect, QWidget* view)
{
    if (!timing())
        return;
    if (isShown())
        close();
    // Filled and sized before it shows (the header's height follows the path).
    fill();
    // Activating the layout makes the size hint reflect the texts just filled in; only the height
    // varies.
    m_view->layout()->activate();
    m_popover->setContentSize(QSizeF(kContentWidth, m_view->layout()->sizeHint().height()));
    m_popover->presentPopoverFromRect(HVNotesPopover::finiteOrZero(rect), view, ArrowPopover::ArrowLeft, true);
}

bool HVAddNotePanelInfoViewController::isShown() const
{
    return m_popover->popoverIsVisible();
}

void HVAddNotePanelInfoViewController::close()
{
    m_popover->forceClosePopover();
}

void HVAddNotePanelInfoViewController::popoverWillShow(ArrowPopoverController*)
{
    fill();
}

void HVAddNotePanelInfoViewController::fill()
{
    // Showing runs this twice, directly and through popoverWillShow, so the tick scheduled by the
    // first pass is dropped here.
    Scheduler::shared().cancel(this, kUpdateDurationKey);
    HVCDTiming* timing = this->timing();
    if (!timing)
        return;
    const Texts texts = textsFor(*timing);
    m_taskName->setComponents(texts.path);
    // Must follow setComponents, since the height depends on the path just set.
    m_taskName->setFixedHeight(int(m_taskName->realHeight()) + 5);
    m_taskName->update();
    m_date->setText(texts.date);
    m_start->setText(texts.start);
    m_end->setText(texts.end);
    m_duration->setText(texts.duration);
    if (timing->running())
        scheduleDuration();
}

void HVAddNotePanelInfoViewController::scheduleDuration()
{
    Scheduler::shared().cancel(this, kUpdateDurationKey);
    Scheduler::shared().scheduleAfter(this, kUpdateDurationKey, 1.0, [this] { updateDuration(); });
}

void HVAddNotePanelInfoViewController::updateDuration()
{
    HVCDTiming* timing = this->timing();
    if (!timing) {
        close(); // deleted while shown
        return;
    }
    // The duration is read afresh rather than counted up, so a late tick causes no drift.
    m_duration->setText(DateAdditions::getStringOfDuration_hms(timing->duration()));
    if (timing->running())
        scheduleDuration();
    else
        fill(); // stopped meanwhile: the end shows
}

void HVAddNotePanelInfoViewController::popoverDidClose(ArrowPopoverController*)
{
    Scheduler::shared().cancel(this, kUpdateDurationKey);
}
