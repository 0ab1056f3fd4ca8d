/*
 * Runs the add-note panel: it fills the pop-up with timings, shows the chosen one's note and
 * writes the edited text back. Opening requests and change notifications both pass through
 * updatePopUpButtonWithPreferredTiming, which rebuilds the items and sets the current timing. The
 * text view and m_timing have to stay in step: ending an edit writes to whatever timing() returns,
 * so an edit must end before the timing changes. A choice in the pop-up takes effect after a short
 * delay, and closing ends the edit before the window fades out.
 */
#include "popovers/addnote/HVAddNoteController.h"

#include "app/store/AppNotifications.h"
#include "app/delegate/ApplicationState.h"
#include "app/delegate/CurrentInputEvent.h"
#include "app/interfaces/PanelControllerInterface.h"
#include "timer/TimerIdlePanel.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/TextMeasurer.h"
#include "popovers/addnote/AddNoteRules.h"
#include "popovers/addnote/HVAddNotePanelInfoViewController.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/InfoPopoverSave.h"
#include "popovers/notes/HVNotesPathControl.h"
#include "popovers/notes/HVPopoverNotesTextView.h"
#include "util/dates/Calendar.h"
#include "util/dates/DateAdditions.h"
#include "util/text/StringAdditions.h"
#include "util/text/TextAttributes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Scheduling and cancelling a delayed choice use this same key, which is how a newer choice
// replaces a waiting one.
const QString kContinueKey = QStringLiteral("continueTasksPopUpButtonSelected");
constexpr double kFadeIn = 0.2;
constexpr double kFadeOut = 0.15;
constexpr double kChoiceDelay = 0.2;

// Copies what AddNoteRules needs out of the model object. The times are written in the timing's
// own zone, and a missing start or end date leaves its text null.
AddNoteRules::Timing factsOf(HVCDTiming* timing)
{
    AddNoteRules::Timing facts;
    facts.uuid = timing->uuid();
    facts.task = timing->task();
    facts.components = timing->task() ? timing->task()->getTaskNameComponents() : QStringList();
    facts.running = timing->running();
    const QTimeZone zone = Calendar::timeZoneWithName(timing->timezone());
    if (timing->startDate())
        facts.start = DateAdditions::getTimeStringHoursAndMinutesInTimeZone(*timing->startDate(), zone);
    if (timing->endDate())
        facts.end = DateAdditions::getTimeStringHoursAndMinutesInTimeZone(*timing->endDate(), zone);
    return facts;
}

// The buttons show symbols only, so the name serves both as the tooltip and as the text for
// assistive tools.
QToolButton* toolButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setAutoRaise(true);
    return button;
}

} // namespace

HVAddNoteController::HVAddNoteController(Hooks hooks, const AddNotePanelWindow::Maker& makeWindow, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    QWidget* content = buildContent();
    m_content = content;
    if (makeWindow)
        m_window = makeWindow(content, QSize(kWidth, kHeight), this);
    if (!m_window)
        delete content;
    // One handler serves all three notifications. A hidden panel ignores them, since opening it
    // rebuilds the pop-up anyway.
    auto update = [this](const Notification&) { updatePopupButtonIfVisible(); };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, AppNotifications::HVTaskNameDidChange, nullptr, update);
    center.addObserver(this, AppNotifications::HVTimingDeleted, nullptr, update);
    center.addObserver(this, AppNotifications::HVUpdateAddNotePanelPopupButton, nullptr, update);
}

HVAddNoteController::~HVAddNoteController()
{
    // Observers and waiting calls go first, as their lambdas hold a plain pointer to this
    // controller.
    NotificationCenter::defaultCenter().removeObserver(this);
    Scheduler::shared().cancelAll(this);
    // The view is cut off before the window is destroyed, so an editingEnded sent during teardown
    // cannot reach noteEditingEnded.
    if (m_notes)
        disconnect(m_notes, nullptr, this, nullptr);
    m_info.reset();
    m_window.reset();
}

QWidget* HVAddNoteController::buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("AddNotePanelContent"));
    content->setProperty("fillColor", QColor(0xf6, 0xf6, 0xf6));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    m_infoButton = toolButton(QStringLiteral("ⓘ"), tr("Timing Info"), content);
    m_popUp = new QComboBox(content);
    m_popUp->setAccessibleName(tr("Timing"));
    m_popUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The chosen timing's task path stands over the pop-up's title; a click on it opens the pop-up.
    m_path = new HVNotesPathControl;
    m_path->setPopUpButton(m_popUp);
    m_pinButton = toolButton(QStringLiteral("📌"), tr("Pin panel"), content);
    m_closeButton = toolButton(QStringLiteral("✕"), tr("Close"), content);
    top->addWidget(m_infoButton);
    top->addWidget(m_popUp);
    top->addWidget(m_pinButton);
    top->addWidget(m_closeButton);
    column->addLayout(top);
    m_notes = new HVPopoverNotesTextView(HVPopoverNotesTextView::Kind::AddNote, content);
    m_notes->setMainMenuHook(m_hooks.mainMenu);
    m_notes->setMinimumHeight(int(HVPopoverNotesTextView::kMinimumHeight));
    column->addWidget(m_notes, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_addButton = new QPushButton(tr("Add Note"), content);
    m_addButton->setDefault(false);
    bottom->addWidget(m_addButton);
    column->addLayout(bottom);
    m_notes->setNextKey(m_addButton);
    m_pinButton->hide();
    m_closeButton->hide();
    for (QToolButton* button : {m_infoButton, m_pinButton, m_closeButton}) {
        auto* opacity = button;
        opacity->setStyleSheet(QStringLiteral("QToolButton { color: rgba(51, 51, 51, 196); }"));
    }

    // The two hooks differ for a detached panel: the escape hook leaves it open, the close hook
    // closes it too.
    m_notes->setEscapeHook([this] { closeIfAttachedAndVisible(); });
    m_notes->setCloseHook([this] { closePanel(); });
    connect(m_notes, &HVPopoverNotesTextView::editingEnded, this, &HVAddNoteController::noteEditingEnded);
    // QComboBox emits activated for the user's choices only. Clearing and refilling the pop-up in
    // updatePopUpButtonWithPreferredTiming therefore does not start a delayed choice.
    connect(m_popUp, &QComboBox::activated, this, &HVAddNoteController::tasksPopUpButtonSelected);
    connect(m_addButton, &QPushButton::clicked, this, &HVAddNoteController::closeButtonClicked);
    connect(m_closeButton, &QToolButton::clicked, this, &HVAddNoteController::closeClicked);
    connect(m_infoButton, &QToolButton::clicked, this, &HVAddNoteController::infoClicked);
    // The pin button of a detached panel pins it where it is: it stays detached.
    connect(m_pinButton, &QToolButton::clicked, this, [this] { m_pinButton->setChecked(!m_pinButton->isChecked()); });
    return content;
}

// ---- The timing ------------------------------------------------------------------------------------

HVCDTiming* HVAddNoteController::timing() const
{
    auto* timing = static_cast<HVCDTiming*>(m_timing.get());
    // Callers get nullptr for a deleted timing as well as for none, so one null test covers both
    // cases.
    return timing && !timing->isDeleted() ? timing : nullptr;
}

void HVAddNoteController::setTiming(HVCDTiming* timing)
{
    // This must come before m_timing changes, because noteEditingEnded writes the text to the
    // timing that is current at that moment. For the same timing the edit goes on. The shown text
    // is not changed here; the callers in this class follow with showNoteOf.
    if (timing != m_timing.get() && m_notes)
        m_notes->endEditing(); // the edit belongs to the timing shown so far
    m_timing = WeakObjectHandle<ManagedObject>(timing);
    // Also for the same timing: its task may have been renamed or moved.
    if (m_path)
        m_path->setTimingSetOrTiming(this->timing());
}

void HVAddNoteController::showNoteOf(HVCDTiming* timing)
{
    // Text being typed is not replaced, so a notification that refreshes the pop-up in the middle
    // of an edit does not lose it.
    if (!m_notes || m_notes->isEditing())
        return;
    m_notes->setString(timing ? timing->note() : QString());
}

void HVAddNoteController::noteEditingEnded()
{
    HVCDTiming* timing = this->timing();
    const QString text = m_notes->string();
    if (!timing || timing->note() == text)
        return; // deleted meanwhile, or nothing changed: no step, no save
    HVManagedObjectContext* context = hvContextOf(timing);
    {
        // The block bounds the undo group. Pending changes are processed while it is still open,
        // so that the new note belongs to the "Edit Timing Notes" step; the save is asked for
        // after it has closed.
        HVNamedUndoGroup group(context, kEditTimingNotes);
        timing->setNote(text);
        if (context)
            context->processPendingChanges();
    }
    InfoPopoverSave::saveLater(this, context);
}

// ---- Opening ---------------------------------------------------------------------------------------

bool HVAddNoteController::isPanelVisible() const
{
    return m_window && m_window->isVisible();
}

void HVAddNoteController::openAddTimingNotePanelWithType(HVAddNoteType type, HVCDTiming* timing,
                                                         bool considerModifierKeys)
{
    // The keys and the button are read once, at the start, so the decision rests on the event that
    // led to this request.
    const CurrentInputEvent::Record event = CurrentInputEvent::current();
    const int setting = m_hooks.showSetting ? m_hooks.showSetting() : 0;
    const bool opens = AddNoteRules::opens(int(type), setting, considerModifierKeys, event.modifiers,
                                           event.isRightMouse());
    // A request that may not open the panel still brings one that is already open up to date with
    // the new timing.
    if (!opens) {
        if (isPanelVisible())
            updatePopUpButtonWithPreferredTiming(timing);
        return;
    }
    updatePopUpButtonWithPreferredTiming(timing);
    if (!m_window)
        return;
    // An open panel only comes to the front; fading it in again would make it blink.
    if (isPanelVisible()) {
        ApplicationState::shared().activateIgnoringOtherApps();
        m_window->makeKeyAndOrderFront();
        return;
    }
    // The main panel and the idle panel give way before this one appears.
    if (PanelControllerInterface* panel = m_hooks.panelController ? m_hooks.panelController() : nullptr) {
        if (panel->isPanelVisible())
            panel->closeMainPanel(false, true, false);
        if (TimerIdlePanel* idle = panel->idleTimePanel())
            idle->closeIdleTimePanel();
    }
    // The window is made transparent before it is ordered in, so it does not flash at full
    // strength ahead of the fade.
    m_window->setAlpha(0);
    m_window->makeKeyAndOrderFront();
    m_notes->setFocus(Qt::OtherFocusReason);
    // The fade ends later, when the view may be gone, hence the guarded pointer.
    m_window->fadeTo(1.0, kFadeIn, [notes = QPointer<HVPopoverNotesTextView>(m_notes)] {
        if (notes)
            notes->viewport()->update();
    });
}

void HVAddNoteController::updatePopupButtonIfVisible()
{
    // Passing the current timing as the preferred one keeps the user's choice across the rebuild.
    // If it has been deleted, timing() is null and the first item is chosen.
    if (isPanelVisible())
        updatePopUpButtonWithPreferredTiming(timing());
}

void HVAddNoteController::updatePopUpButtonWithPreferredTiming(HVCDTiming* preferred)
{
    if (preferred && preferred->isDeleted())
        preferred = nullptr;
    HVManagedObjectContext* context = m_hooks.context ? m_hooks.context() : nullptr;
    const QList<HVCDTiming*> running =
        HVCDTiming::getRunningTimingsSortedByLastModified_inContext(context).value_or(QList<HVCDTiming*>());
    const QList<HVCDTiming*> recent =
        HVCDTiming::getRecentlyEndedTimingsSortedByLastEndTime_inContext(context).value_or(QList<HVCDTiming*>());
    QList<AddNoteRules::Timing> runningFacts, recentFacts;
    for (HVCDTiming* timing : running)
        runningFacts.append(factsOf(timing));
    for (HVCDTiming* timing : recent)
        recentFacts.append(factsOf(timing));
    // Paths and suffixes are measured with this one font, so their widths can be added up against
    // the title width.
    QFont font = m_popUp->font();
    font.setPointSizeF(11);
    TextAttributes attributes;
    attributes.charFormat.setFont(font);
    // The lambdas capture locals by reference, which holds because AddNoteRules::menu calls them
    // before it returns.
    auto compact = [&attributes](const QStringList& components, double width) {
        const std::optional<AttributedString> title =
            StringAdditions::compactTaskNameComponents(components, width, attributes, false);
        // A null string tells the menu that the path does not fit, and the timing then gets no
        // item.
        return title ? title->string : QString();
    };
    auto measure = [&font](const QString& text) { return TextMeasurer::shared().widthOfString(text, font); };
    const AddNoteRules::Menu menu = AddNoteRules::menu(
        runningFacts, recentFacts, preferred ? std::optional(factsOf(preferred)) : std::nullopt, compact, measure);
    m_numberOfTimings = menu.numberOfTimings;
    m_popUp->clear();
    // The menu reaches no further than its timings need below the button.
    m_popUp->setMaxVisibleItems(std::max(1, int(menu.items.size())));
    // The menu carries uuids, so the object is looked up again here. When there are items,
    // menu.selected is a valid index, as AddNoteRules falls back to 0.
    HVCDTiming* chosen = menu.items.isEmpty()
                             ? nullptr
                             : HVCDTiming::getCoreDataTimingWithUUID(menu.items[menu.selected].uuid, context);
    if (!chosen) {
        // No timing to write a note to: the note cannot be typed into.
        m_popUp->addItem(QStringLiteral("--"));
        // The edit ends while its timing is still the current one, so the text is written before
        // setTiming(nullptr). It also has to end for showNoteOf to clear the view.
        m_notes->endEditing();
        m_notes->setReadOnly(true);
        m_notes->setTextInteractionFlags(Qt::NoTextInteraction);
        setTiming(nullptr);
        showNoteOf(nullptr);
        return;
    }
    // The uuid travels as the item's data; timingAtPopUpIndex reads it to find the timing again.
    for (const AddNoteRules::Item& item : menu.items)
        m_popUp->addItem(item.title, item.uuid);
    m_popUp->setCurrentIndex(menu.selected);
    // The order matters: for a different timing this ends the running edit, and only then may
    // showNoteOf replace the text. For the same timing the edit continues and the typed text
    // stays.
    setTiming(chosen);
    m_notes->setReadOnly(false);
    m_notes->setTextInteractionFlags(Qt::TextEditorInteraction);
    showNoteOf(timing());
}

// ---- The pop-up --------------------------------------------------------------------------------------

HVCDTiming* HVAddNoteController::timingAtPopUpIndex(int index) const
{
    if (index < 0 || index >= m_popUp->count())
        return nullptr;
    HVManagedObjectContext* context = m_hooks.context ? m_hooks.context() : nullptr;
    HVCDTiming* timing = HVCDTiming::getCoreDataTimingWithUUID(m_popUp->itemData(index).toString(), context);
    // The items can be older than the store, so a timing deleted since they were built is turned
    // away here.
    return timing && !timing->isDeleted() ? timing : nullptr;
}

void HVAddNoteController::tasksPopUpButtonSelected(int index)
{
    // The path shows the choice at once; the note follows with the timing below.
    if (HVCDTiming* chosen = timingAtPopUpIndex(index))
        m_path->setTimingSetOrTiming(chosen);
    // Ends and writes an edit of the note shown so far.
    m_notes->endEditing();
    // The focus widget of the window is asked rather than hasFocus(), which would be false while
    // another window is active.
    if (QWidget* focus = m_notes->window()->focusWidget(); focus == m_notes)
        m_notes->clearFocus();
    // Choosing again within the delay restarts it: with choices at 0 s and 0.1 s, only one call
    // runs, at about 0.3 s.
    Scheduler::shared().cancel(this, kContinueKey);
    Scheduler::shared().scheduleAfter(this, kContinueKey, kChoiceDelay, [this] { continueTasksPopUpButtonSelected(); });
}

void HVAddNoteController::continueTasksPopUpButtonSelected()
{
    if (!m_popUp)
        return;
    // The index is read when the delay is over, not when the choice was made, so a pop-up rebuilt
    // in between is followed as it stands now. If the item's timing is gone, the current timing
    // stays.
    if (HVCDTiming* chosen = timingAtPopUpIndex(m_popUp->currentIndex())) {
        setTiming(chosen);
        showNoteOf(chosen);
    }
}

// ---- Closing, attaching -------------------------------------------------------------------------------

void HVAddNoteController::closeIfAttachedAndVisible()
{
    // A detached panel is left alone, which makes this callable from Escape and the add button
    // without asking first.
    if (!isPanelVisible() || !m_window->attachedToMenuBar())
        return;
    // The note is written before the fade begins, not when the window finally goes.
    m_notes->endEditing();
    AddNotePanelWindow* window = m_window.get();
    window->fadeTo(0.0, kFadeOut, [window] { window->orderOut(); });
}

void HVAddNoteController::closePanel()
{
    if (!isPanelVisible())
        return;
    // Both ways end the edit and fade out; the detached one also returns the window to the menu
    // bar.
    if (m_window->attachedToMenuBar())
        closeIfAttachedAndVisible();
    else
        closeClicked();
}

void HVAddNoteController::closeButtonClicked()
{
    // With a detached panel this call does nothing, and the lines below still end the edit.
    closeIfAttachedAndVisible();
    if (m_notes->hasFocus())
        m_notes->clearFocus();
    m_notes->endEditing();
}

void HVAddNoteController::closeClicked()
{
    if (!m_window)
        return;
    m_notes->endEditing();
    m_closeButton->hide();
    m_window->setLevel(101);
    AddNotePanelWindow* window = m_window.get();
    // The window is attached again only once it is out of sight, so the change does not show
    // during the fade.
    window->fadeTo(0.0, kFadeOut, [window] {
        window->orderOut();
        // Closed detached, it opens attached next time.
        window->setAttachedToMenuBar(true);
    });
}

void HVAddNoteController::windowDidDetachFromMenuBar()
{
    // A detached panel swaps the add button for the close and pin buttons;
    // windowDidAttachToMenuBar swaps them back.
    m_closeButton->show();
    m_pinButton->show();
    m_pinButton->setToolTip(tr("Pin panel"));
    m_pinButton->setChecked(false);
    m_addButton->hide();
}

void HVAddNoteController::windowDidAttachToMenuBar()
{
    m_closeButton->hide();
    m_pinButton->hide();
    m_addButton->show();
}

void HVAddNoteController::windowDidResignKey()
{
    // The focus left the panel: an edit ends here.
    m_notes->endEditing();
}

// ---- Info --------------------------------------------------------------------------------------------

void HVAddNoteController::infoClicked()
{
    HVCDTiming* timing = this->timing();
    if (!timing || !m_window || !m_content)
        return;
    // The popover is made at the first click and reused, so its timing is set afresh each time.
    if (!m_info)
        m_info = std::make_unique<HVAddNotePanelInfoViewController>();
    m_info->setTiming(timing);
    // Beside the panel's top strip, on its right, when there is room above the panel for the
    // arrow; else beside the whole panel.
    const QWidget* panel = m_content->window();
    const QScreen* screen = panel->screen();
    // Room between the top of the screen's usable area and the panel. With the area starting at 25
    // and the panel at 60 it is 35, enough for the 43-high top strip to be the anchor; at 40 it is
    // 15, and the whole content is. Without a screen it counts as 0.
    const int space = screen ? panel->frameGeometry().top() - screen->availableGeometry().top() : 0;
    const QRect rect = space >= 25 ? QRect(0, 0, m_content->width(), 43) : m_content->rect();
    m_info->showRelativeToRect(rect, m_content);
}
