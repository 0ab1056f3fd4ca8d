// The cell of a task row in the task tree: from left to right the disclosure button of the
// task's subtasks (indented by tier), the selection check box, the task's colour swatch
// (0 points wide when hidden, 25 when shown), the name field over its background view, and
// the rounding indicator (0 or 24 points wide). The tree's delegate fills every part before
// the row shows (the cell is reused for other rows) and sets the three "constraints":
// the disclosure's leading space, the colour button's width and the rounding indicator's
// width. Main thread only.
#pragma once

#include <QWidget>

class HVTaskRoundingView;
class HVTaskSelectionButton;
class HVTaskTextField;
class HVTaskTextFieldBackgroundView;
class QToolButton;

class HVDataSelectionTableCellView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionTableCellView(QWidget* parent = nullptr);

    HVTaskTextField* taskNameTextField() const;
    HVTaskTextFieldBackgroundView* taskNameBackgroundView() const { return m_nameBackground; }
    QToolButton* childrenDisclosure() const { return m_disclosure; }
    QWidget* taskColorButton() const { return m_colorButton; }
    HVTaskSelectionButton* taskSelectionButton() const { return m_selectionButton; }
    HVTaskRoundingView* taskRoundingView() const { return m_roundingView; }
    // Replaces the colour swatch (the task colour button of the popovers); the cell owns it.
    void setTaskColorButton(QWidget* button);

    int childrenDisclosureLeadingSpace() const { return m_disclosureLeading; }
    void setChildrenDisclosureLeadingSpace(int points);
    int taskColorButtonWidth() const { return m_colorWidth; }
    void setTaskColorButtonWidth(int points);
    int roundingViewWidth() const { return m_roundingWidth; }
    void setRoundingViewWidth(int points);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    QToolButton* m_disclosure;
    HVTaskSelectionButton* m_selectionButton;
    QWidget* m_colorButton;
    HVTaskTextFieldBackgroundView* m_nameBackground;
    HVTaskRoundingView* m_roundingView;
    int m_disclosureLeading = 9;
    int m_colorWidth = 0;
    int m_roundingWidth = 0;
};
