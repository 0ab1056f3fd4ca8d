// The label of a check box in one of the main window's bars: a click on the label clicks
// the check box (its action runs as for a click on the box); the label's text is never
// selected or edited. Main thread only.
#pragma once

#include <QLabel>
#include <QPointer>

class QAbstractButton;

class HVTitleBarCheckBoxTextField : public QLabel
{
    Q_OBJECT

public:
    explicit HVTitleBarCheckBoxTextField(const QString& text, QWidget* parent = nullptr);
    QAbstractButton* checkBox() const { return m_checkBox; }
    void setCheckBox(QAbstractButton* checkBox) { m_checkBox = checkBox; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QAbstractButton> m_checkBox;
};
