// The Hotkeys pane: one recorder for each of the five global hot keys, over
// HVShortcutsController, and the warning sheet that says why a combination cannot be used.
// A recorder shows its stored combination; recording pauses the hot-key centre until it
// ends. Without a hot-key centre (not an X11 session) the pane says that the keys are kept
// but do nothing here. Main thread only.
#pragma once

#include "preferences/HotKeyRecording.h"

#include <QWidget>

#include <array>
#include <memory>

class QDialog;
class QLabel;
class ShortcutRecorder;

class HotKeysPane : public QWidget
{
    Q_OBJECT
public:
    // `services.showWarning` is the pane's own sheet.
    explicit HotKeysPane(HVShortcutsController::Services services, QWidget* parent = nullptr);
    ~HotKeysPane() override;

    ShortcutRecorder* recorder(HVShortcutsController::Recorder recorder) const { return m_recorders[recorder]; }
    // The label of the toggle-timer-and-add-note recorder, which the add-note setting names.
    QLabel* toggleTimerAndAddNoteLabel() const { return m_advLabel; }
    HVShortcutsController& controller() { return *m_controller; }

    // The warning sheet (nullptr until the first warning) and its text.
    QDialog* shortcutTakenWarningSheet() const { return m_sheet; }
    QString shortcutTakenWarningText() const;
    void showShortcutWarning(const QString& text);
    void dismissShortcutWarningSheet();

private:
    std::unique_ptr<HVShortcutsController> m_controller;
    std::array<ShortcutRecorder*, HVShortcutsController::kRecorderCount> m_recorders{};
    QLabel* m_advLabel = nullptr;
    QDialog* m_sheet = nullptr;
    QLabel* m_sheetText = nullptr;
    ShortcutRecorder* m_refusedRecorder = nullptr;
};
