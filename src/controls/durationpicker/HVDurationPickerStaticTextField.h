// A label of the duration picker ("h", "m") that belongs to one of its fields: a click on
// it is a click on that field; the right button and the context menu belong to the row
// beneath. Main thread only.
#pragma once

#include <QColor>
#include <QLabel>

class HVDurationPickerTextField;

class HVDurationPickerStaticTextField : public QLabel
{
    Q_OBJECT

public:
    HVDurationPickerStaticTextField(const QString& text, HVDurationPickerTextField* correspondingTextField,
                                    QWidget* parent = nullptr);

    HVDurationPickerTextField* correspondingTextField() const { return m_field; }
    // An opaque fill from x = 2, 2 pixels narrower than the label; invalid: none.
    void setFillColor(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HVDurationPickerTextField* m_field;
    QColor m_fill;
};
