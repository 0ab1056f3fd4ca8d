// The selection check box of a task row: its state is 1 (selected), 0 (not) or −1 (mixed:
// some descendants selected), drawn as our check-box artwork at (5, 5), nothing else (no
// bezel, no pressed look). A left click does not toggle the box itself: it asks the task
// tree's delegate to toggle the selection of the task of the box's row; the tree then
// sets the state. It takes no keyboard focus (the tree's Space key does the same). Seen by
// assistive technology as a check box with a mixed state. Main thread only.
#pragma once

#include <QCheckBox>

class HVTaskSelectionButton : public QCheckBox
{
    Q_OBJECT

public:
    explicit HVTaskSelectionButton(QWidget* parent = nullptr);

    // 1, 0 or −1; any other value shows as unchecked.
    int state() const { return m_state; }
    void setState(int state);
    // The name of the image a state shows.
    static QString imageNameForState(int state);

    QSize sizeHint() const override { return QSize(26, 26); }

signals:
    // Sent with the row of the box when no task tree delegate takes the click.
    void toggleRequested(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int m_state = 0;
};
