// The add-note panel: asks for a note on a timing after a timer starts or stops, or on
// request (the add-note hot key, the status item's menu). It holds a pop-up of the running
// timings and those ended within the hour (AddNoteRules::menu) with the chosen timing's task
// path laid over it (HVNotesPathControl: a click on the path opens the pop-up), the note of the chosen
// timing (an "addNote" notes view: one "Edit Timing Notes" undo step per edit, which ends
// when the note loses the focus, after 8 s without typing, or on a pop-up choice), an info
// button (the timing's details in a popover), an add button (attached) and close and pin buttons
// (detached).
//
// Whether a request opens it: AddNoteRules::opens with "HVShowAddNoteToTiming" and the keys
// and button of the current input event (CurrentInputEvent). The window comes from the
// maker the composition root hands in (menubar/ makes it); one controller and one window
// for the run. The timing is held by a handle that notices deletion: a deleted timing reads
// as none and nothing is written into it. Main thread only; delays run on
// Scheduler::shared().
#pragma once

#include "app/interfaces/AddNotePanelWindow.h"
#include "timer/TimerAddNoteRequests.h"

#include "platform/objectgraph/WeakObjectHandle.h"

#include <QObject>
#include <QPointer>

#include <memory>

class HVCDTiming;
class HVManagedObjectContext;
class HVPopoverNotesTextView;
class HVAddNotePanelInfoViewController;
class HVNotesPathControl;
class PanelControllerInterface;
class QComboBox;
class QPushButton;
class QToolButton;
class QWidget;

class HVMainMenuController;

class HVAddNoteController : public QObject, public TimerAddNoteRequests, private AddNotePanelWindow::Delegate
{
    Q_OBJECT

public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 194;
    static inline const QString kEditTimingNotes = QStringLiteral("Edit Timing Notes");

    struct Hooks
    {
        std::function<HVManagedObjectContext*()> context;
        std::function<PanelControllerInterface*()> panelController;
        // Reads "HVShowAddNoteToTiming" (0 when unset).
        std::function<int()> showSetting;
        // The main menu whose Edit items follow the note's focus.
        std::function<HVMainMenuController*()> mainMenu;
    };

    HVAddNoteController(Hooks hooks, const AddNotePanelWindow::Maker& makeWindow, QObject* parent = nullptr);
    ~HVAddNoteController() override;

    // ---- TimerAddNoteRequests ---------------------------------------------------------------
    void setTiming(HVCDTiming* timing) override;
    void openAddTimingNotePanelWithType(HVAddNoteType type, HVCDTiming* timing, bool considerModifierKeys) override;
    bool isPanelVisible() const override;
    void closeIfAttachedAndVisible() override;

    HVCDTiming* timing() const;
    void updatePopUpButtonWithPreferredTiming(HVCDTiming* preferred);
    void updatePopupButtonIfVisible();
    // Attached: fades out and closes; detached: closeClicked.
    void closePanel();
    // The add button: closes an attached panel and ends the edit.
    void closeButtonClicked();
    // The close button of the detached panel: fades out, closes, attaches again.
    void closeClicked();
    void infoClicked();
    // The pop-up's choice: ends the edit, then 0.2 s later takes the chosen timing.
    void tasksPopUpButtonSelected(int index);
    void continueTasksPopUpButtonSelected();
    int numberOfTimings() const { return m_numberOfTimings; }

    // The parts, for tests and the program's journeys.
    AddNotePanelWindow* window() const { return m_window.get(); }
    HVPopoverNotesTextView* noteTextView() const { return m_notes; }
    QComboBox* taskPopUpButton() const { return m_popUp; }
    HVNotesPathControl* notesPathControl() const { return m_path; }
    QPushButton* addButton() const { return m_addButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    QToolButton* pinButton() const { return m_pinButton; }
    QToolButton* infoButton() const { return m_infoButton; }
    HVAddNotePanelInfoViewController* infoPopover() const { return m_info.get(); }

private:
    // The live timing behind the pop-up's item, or nullptr.
    HVCDTiming* timingAtPopUpIndex(int index) const;

    void windowDidAttachToMenuBar() override;
    void windowDidDetachFromMenuBar() override;
    void windowDidResignKey() override;
    void cancelOperation() override { closeIfAttachedAndVisible(); }
    QWidget* buildContent();
    void showNoteOf(HVCDTiming* timing);
    void noteEditingEnded();

    Hooks m_hooks;
    QPointer<QWidget> m_content;
    QComboBox* m_popUp = nullptr;
    HVNotesPathControl* m_path = nullptr;
    HVPopoverNotesTextView* m_notes = nullptr;
    QPushButton* m_addButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_pinButton = nullptr;
    QToolButton* m_infoButton = nullptr;
    std::unique_ptr<AddNotePanelWindow> m_window;
    std::unique_ptr<HVAddNotePanelInfoViewController> m_info;
    WeakObjectHandle<ManagedObject> m_timing;
    int m_numberOfTimings = 0;
};
