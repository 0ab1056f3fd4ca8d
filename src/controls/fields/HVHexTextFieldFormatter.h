// What the colour picker's hex field lets the user type: hexadecimal digits and "#" only,
// at most maximumLength digits (one more character when the text begins with "#"), shown in
// upper case. Text with any other character, or too long, is refused (Invalid) and the
// field keeps what it had; lower-case digits are turned upper case. Pure apart from being a
// QValidator.
#pragma once

#include <QValidator>

class HVHexTextFieldFormatter : public QValidator
{
    Q_OBJECT

public:
    explicit HVHexTextFieldFormatter(QObject* parent = nullptr);

    int maximumLength() const { return m_maxLength; }
    void setMaximumLength(int length) { m_maxLength = length; }

    State validate(QString& input, int& pos) const override;

private:
    int m_maxLength = 6;
};
