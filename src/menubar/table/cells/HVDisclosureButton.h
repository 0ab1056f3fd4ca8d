// The three-state disclosure triangle of a panel task row: off (subtasks collapsed), on
// (every subtask shown) and mixed (some shown). A click advances the state before it is
// reported (off → mixed → on → off), so the handler reads the state the click led to.
//
// The handler also reads the modifier keys of the click (Alt expands the grandchildren
// too): those of the mouse release that clicked, or, for a click by program
// (performClick, from the arrow keys), the keys held at that moment; a performClick made
// from inside a click's handler keeps the click's keys.
//
// Main thread only.
#pragma once

#include "menubar/table/cells/PanelCellState.h"

#include <QAbstractButton>

class HVDisclosureButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 19;

    explicit HVDisclosureButton(QWidget* parent = nullptr);

    DisclosureState state() const { return m_state; }
    void setState(DisclosureState state);
    // The state a click leads to.
    static DisclosureState nextState(DisclosureState state);

    Qt::KeyboardModifiers clickModifiers() const { return m_clickModifiers; }

    // Advances the state and emits clicked(), as a click does.
    void performClick();

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override;

private:
    DisclosureState m_state = DisclosureState::Off;
    Qt::KeyboardModifiers m_clickModifiers;
    int m_clickDepth = 0;
};
