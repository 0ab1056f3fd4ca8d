// The colour picker's hex field: six hex digits on a rounded grey ground, typed through
// HVHexTextFieldFormatter. Refused typing or pastes play the refusal sound and keep the
// text. When an edit ends (Return, Enter, the focus leaving after typing) the text is normalised
// (HEXParser), shown without its "#", and colorEntered carries its colour. Main thread only.
#pragma once

#include <QColor>
#include <QLineEdit>

class HVColorPickerHexTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit HVColorPickerHexTextField(QWidget* parent = nullptr);

    // Ends the edit as Return does: normalise, show, announce.
    void textDidEndEditing();

signals:
    void colorEntered(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};
