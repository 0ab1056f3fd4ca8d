// The view behind a task row's name field: while the field edits (its editor sits in it)
// it fills its bounds with a rounded rectangle (radii 8) of black at alpha 0.19; otherwise
// it draws nothing. Its last child is the name field, which it keeps at its own size.
// Main thread only.
#pragma once

#include <QWidget>

class HVTaskTextField;

class HVTaskTextFieldBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit HVTaskTextFieldBackgroundView(QWidget* parent = nullptr);
    HVTaskTextField* nameField() const { return m_field; }
    bool drawsEditingBackground() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HVTaskTextField* m_field;
};
