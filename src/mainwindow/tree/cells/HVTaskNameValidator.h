// Applies the task name's width limit (HVTaskNameLimit) to every change of a name editor,
// however it comes (typing, pasting, dropping, an input method, the editor's own undo):
// the change arrives as the whole new text, the replaced part is what differs from the
// text before. A refused change plays the refusal sound and leaves the text as it was; a
// paste that does not fit is cut and takes the place of the whole text, with the "Pop"
// cue. The text before is the editor's text as this validator last accepted it: call
// `reset` with the editor's text before the user starts (after setting it by program).
// Main thread only.
#pragma once

#include <QString>
#include <QValidator>

class HVTaskNameValidator : public QValidator
{
    Q_OBJECT

public:
    explicit HVTaskNameValidator(QObject* parent = nullptr);

    void reset(const QString& text);
    QString acceptedText() const { return m_accepted; }

    State validate(QString& input, int& position) const override;

private:
    mutable QString m_accepted;
};
