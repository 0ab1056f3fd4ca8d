// The windows a sync engine would run modally: a merge conflict (the conflict text, an
// "apply to all" check box, Use Cloud / Use Local), data found in the cloud (Continue,
// Delete, Cancel), a re-leech notice and a generic alert with two texts. A button ends the
// window's modal run with its response code (SyncAlertResponses) and closes the window; the
// caller reads the code from exec() and, for a conflict, the check box.
//
// This program has no sync engine, so nothing opens these windows; they are complete for one
// (an engine keeps one controller, calls setupMergeConflictWindowForObject and runs the
// windows itself). Every window is marked as a sync alert, so the
// preferences window stays open when one takes the focus, and stays above other windows.
// Buttons are told apart by their object names (the identifiers the response codes test).
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class HVCDTask;
class ManagedObject;
class QAbstractButton;
class QCheckBox;
class QDialog;
class QLabel;
class QWidget;

class HVCohortAlertsWindowController : public QObject
{
    Q_OBJECT
public:
    // What the merge-conflict window adds to its text's height.
    static constexpr int kConflictWindowExtraHeight = 100;
    static constexpr double kConflictParagraphSpacing = 8.0;

    explicit HVCohortAlertsWindowController(QObject* parent = nullptr);
    ~HVCohortAlertsWindowController() override;

    // ---- The windows and their fields ------------------------------------------------------
    QDialog* mergeConflictWindow() const { return m_mergeConflictWindow; }
    QCheckBox* mergeConflictApplyToAllCheckbox() const { return m_applyToAll; }
    QLabel* mergeConflictMessage() const { return m_mergeConflictMessage; }
    QDialog* cloudDataAvailableWindow() const { return m_cloudDataAvailableWindow; }
    QDialog* releechWindow() const { return m_releechWindow; }
    QDialog* genericAlertWindow() const { return m_genericAlertWindow; }
    QLabel* genericAlertWindowMessage() const { return m_genericMessage; }
    QLabel* genericAlertWindowMessageAddtl() const { return m_genericMessageAddtl; }

    // ---- Buttons ---------------------------------------------------------------------------
    // Ends the sender's window's modal run with the merge-conflict code ("useCloud" 0, else 1).
    void mergeConflictResponse(QAbstractButton* sender);
    // Ends it with the cloud-data code ("continue…" 2, "delete…" 1, else 0).
    void cloudDataAvailableResponse(QAbstractButton* sender);
    // Closes the sender's window.
    void closeWindow(QAbstractButton* sender);

    // ---- For an engine ---------------------------------------------------------------------
    // Puts the conflict text of `object` (as the cloud has it), the changed key `type` and
    // the local `value` into the merge-conflict window (see HVMergeConflictMessage), then
    // brings the window to the front when the application is not active. Does not run it.
    void setupMergeConflictWindowForObject(const ManagedObject* object, const QString& type, const QVariant& value,
                                           const HVCDTask* valueTask = nullptr);
    // The text, its paragraphs 8 points apart; the window keeps its width and becomes as
    // tall as the text needs plus kConflictWindowExtraHeight.
    void setConflictMessage(const QString& text);
    // When the application is not active: activates it, takes the focus from the window's
    // fields, centres the window on its screen and shows it in front. Nothing otherwise.
    void setWindowInFrontOfAll(QWidget* window);

private:
    QDialog* makeWindow(const QString& title);
    QAbstractButton* addButton(QWidget* row, const QString& text, const QString& identifier);

    QDialog* m_mergeConflictWindow = nullptr;
    QCheckBox* m_applyToAll = nullptr;
    QLabel* m_mergeConflictMessage = nullptr;
    QDialog* m_cloudDataAvailableWindow = nullptr;
    QDialog* m_releechWindow = nullptr;
    QDialog* m_genericAlertWindow = nullptr;
    QLabel* m_genericMessage = nullptr;
    QLabel* m_genericMessageAddtl = nullptr;
};
