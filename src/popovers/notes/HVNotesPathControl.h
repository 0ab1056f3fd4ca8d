// The task path laid over a pop-up button: the add-note panel's timing pop-up shows the path
// of the chosen timing's task through it, one component per tier with the drawn separators
// between them. The names are the task's own name components, so a name holding the path
// separator "❯" stays one component. A click anywhere on it opens the pop-up's menu; it is
// not a drop target (a task dragged over it is left to the views behind), takes no focus
// and draws no background.
//
// Placed with setPopUpButton: it becomes a child of the pop-up over the pop-up's title area
// (the arrow stays the pop-up's own) and follows its size. While it shows a path the pop-up
// draws its frame and arrow without its own title; with no path to show (no timing, a
// deleted one) the pop-up's title (such as "--") shows. Main thread only.
#pragma once

#include "controls/fields/HVPathControl.h"

#include <QComboBox>
#include <QPointer>


class HVNotesPathControl : public HVPathControl
{
    Q_OBJECT

public:
    explicit HVNotesPathControl(QWidget* parent = nullptr);

    QComboBox* popUpButton() const { return m_popUp; }
    // Lays the control over `popUp` (nullptr: takes it off again).
    void setPopUpButton(QComboBox* popUp);
    // True while the control shows a path and the pop-up leaves its title to it.
    bool showsPath() const { return !componentNames().isEmpty(); }

protected:
    QStringList namesOf(HVTimingSetOrTiming* record) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Over the pop-up's title area: its whole rectangle less the arrow.
    void placeOverPopUp();
    // The pop-up's frame and arrow, without its title (the path stands there).
    void paintPopUpWithoutTitle();

    QPointer<QComboBox> m_popUp;
};
