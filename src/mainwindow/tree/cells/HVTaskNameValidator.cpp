/*
 * Turns each whole text the editor proposes into a verdict of the width limit. Every path that
 * accepts a new text moves m_accepted on, so the next change is judged against the text now in
 * force; a refusal leaves it alone.
 */
#include "mainwindow/tree/cells/HVTaskNameValidator.h"

#include "mainwindow/tree/cells/HVTaskNameLimit.h"

#include "platform/Feedback.h"

HVTaskNameValidator::HVTaskNameValidator(QObject* parent) : QValidator(parent) {}

void HVTaskNameValidator::reset(const QString& text)
{
    m_accepted = text;
}

QValidator::State HVTaskNameValidator::validate(QString& input, int& position) const
{
    // Asking about the present text (the line edit does, before it reports Return) is no
    // change at all.
    if (input == m_accepted)
        return Acceptable;
    const HVTaskNameLimit::Change change = HVTaskNameLimit::difference(m_accepted, input);
    const HVTaskNameLimit::Decision decision =
        HVTaskNameLimit::shouldChangeText(m_accepted, input, change.replacement);
    switch (decision.verdict) {
    case HVTaskNameLimit::Verdict::Allow:
        m_accepted = input;
        return Acceptable;
    case HVTaskNameLimit::Verdict::Refuse:
        Feedback::shared().playRefusalSound();
        return Invalid;
    case HVTaskNameLimit::Verdict::Replace:
        Feedback::shared().playPopSound();
        // QLineEdit takes both arguments back, so the cut text replaces what was proposed and the
        // cursor lands at its end.
        input = decision.replacement;
        position = int(input.size());
        m_accepted = input;
        return Acceptable;
    }
    return Invalid;
}
