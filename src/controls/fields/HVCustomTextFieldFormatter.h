// The length limit of a text field: a validator that refuses any text longer than
// `maxLength` UTF-16 units and never changes what the user typed. Install it on a
// QLineEdit with setValidator() (never QLineEdit::setMaxLength, which cuts pasted text
// anywhere, also inside a surrogate pair).
#pragma once

#include <QValidator>

class HVCustomTextFieldFormatter : public QValidator
{
    Q_OBJECT

public:
    // A negative `maxLength` allows any length.
    explicit HVCustomTextFieldFormatter(qint32 maxLength = -1, QObject* parent = nullptr);

    qint32 maxLength() const { return m_maxLength; }
    void setMaxLength(qint32 maxLength);

    // The field's value is its text.
    static QString stringForObjectValue(const QString& value) { return value; }
    // True exactly when `partial` has at most maxLength UTF-16 units.
    bool isPartialStringValid(const QString& partial) const;

    // Acceptable or Invalid (never Intermediate); the input is left as it is.
    State validate(QString& input, int& pos) const override;
    // A text that came in from elsewhere (set by code) and is too long is cut to the
    // limit at a character boundary.
    void fixup(QString& input) const override;

private:
    qint32 m_maxLength;
};
