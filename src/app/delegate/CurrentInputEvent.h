// The last input event the application handled: its kind, the mouse button it was about
// and the keyboard modifiers held. Code that asks which keys were held at a click (the
// add-note decision, a slower pane change) reads it here rather than the live keyboard, so
// that a decision follows the event that caused it. The composition root installs the
// recorder on the application; tests set the record directly. Main thread only.
#pragma once

#include <QEvent>
#include <QObject>

class QCoreApplication;

class CurrentInputEvent : public QObject
{
    Q_OBJECT

public:
    struct Record
    {
        QEvent::Type type = QEvent::None;
        // The button pressed or released (mouse events); Qt::NoButton otherwise.
        Qt::MouseButton button = Qt::NoButton;
        Qt::KeyboardModifiers modifiers;

        bool isRightMouse() const
        {
            return button == Qt::RightButton
                   && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                       || type == QEvent::MouseButtonDblClick);
        }
    };

    // The record (an empty one before any input).
    static Record current();
    // Tests, and the recorder itself.
    static void set(const Record& record);
    static void clear() { set(Record()); }

    // Records every key, mouse and wheel event `app` delivers, from now on until the
    // returned recorder goes away.
    explicit CurrentInputEvent(QCoreApplication* app);
    ~CurrentInputEvent() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoreApplication* m_app;
};
