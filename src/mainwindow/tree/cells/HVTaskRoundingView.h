// A task row's rounding indicator (24 points wide while shown, collapsed to 0 otherwise):
// the frame, chevron and minutes of HVTaskRoundingLook, with its tool tip. The row's
// delegate sets every property before the row shows; `setStyle` redraws only when the
// style changes, the other setters only store. A click asks the task tree's controller to
// show or hide the task's info popover (which shows the rounding settings); outside a task
// tree a click does nothing. Main thread only.
#pragma once

#include "mainwindow/tree/cells/HVTaskRoundingLook.h"

#include <QWidget>

class HVTaskRoundingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShownWidth = 24;
    explicit HVTaskRoundingView(QWidget* parent = nullptr);

    qint16 properRounding() const { return m_properRounding; }
    void setProperRounding(qint16 code) { m_properRounding = code; }
    qint16 rounding() const { return m_rounding; }
    void setRounding(qint16 code) { m_rounding = code; }
    bool descendantTaskRounding() const { return m_descendantTaskRounding; }
    void setDescendantTaskRounding(bool rounds) { m_descendantTaskRounding = rounds; }
    bool lightDrawing() const { return m_lightDrawing; }
    // The light (true) or dark style.
    void setStyle(bool lightDrawing);

    HVTaskRoundingLook currentLook() const;

    QSize sizeHint() const override { return QSize(kShownWidth, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint16 m_properRounding = 0;
    qint16 m_rounding = -1;
    bool m_descendantTaskRounding = false;
    bool m_lightDrawing = true;
};
