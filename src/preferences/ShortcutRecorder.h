// A control that records one key combination. A click starts recording; while it records
// it takes every key before the window's shortcuts (ShortcutOverride), so no menu key fires,
// and shows the modifiers held. A combination the recorder's rule takes
// (HotKeyRecording::recorderTakes) is offered to `offer`, which stores it or refuses it;
// another key plays the refusal sound and recording goes on. Escape stops recording without
// a change; Backspace or Delete without modifiers, or the clear mark at the right end of a
// recorder that holds a combination, clears it. Losing the focus to another control of the
// window stops recording; a sheet over the window does not.
#pragma once

#include "preferences/HotKeyRecording.h"

#include <QWidget>

#include <functional>
#include <optional>

class ShortcutRecorder : public QWidget
{
    Q_OBJECT
public:
    // What `offer` answers: go on recording (refused), or stop.
    enum class Answer { KeepRecording, Stop };

    explicit ShortcutRecorder(QWidget* parent = nullptr);

    void setValue(std::optional<QKeyCombination> value);
    std::optional<QKeyCombination> value() const { return m_value; }
    bool isRecording() const { return m_recording; }
    // The text the control shows now.
    QString labelText() const;

    void startRecording();
    void stopRecording();

    std::function<Answer(QKeyCombination)> offer;
    std::function<void()> clearRequested;

    QSize sizeHint() const override;

signals:
    void recordingBegan();
    void recordingEnded();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRect clearMarkRect() const;

    std::optional<QKeyCombination> m_value;
    bool m_recording = false;
    Qt::KeyboardModifiers m_held;
};
