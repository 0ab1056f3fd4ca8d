// The task path of one timing or one daily timing set, one component per tier from the
// top task to the leaf, in each row of the timings table (and, as a subclass, in the
// notes views). A leaf task dragged from the task tree can be dropped on it: the timing,
// or every timing of the set, moves to that task in one undo step "Assign Task" (see
// HVPathControlDrop). While an acceptable task is over it the control shows the drop
// highlight and asks for the drag pointer label "Assign to Task". Clicks and the context
// menu belong to the row beneath; the components are not clickable. Where the path does not
// fit, the task's own name stays whole and its ancestors give way (HVPathComponentCell);
// the tool tip holds the whole path.
// The record is held weakly: a deleted record leaves the control empty until the next
// setTimingSetOrTiming() or reload(). Main thread only.
#pragma once

#include "controls/fields/HVPathComponentCell.h"

#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QWidget>

class HVTimingSetOrTiming;

class HVPathControl : public QWidget
{
    Q_OBJECT

public:
    explicit HVPathControl(QWidget* parent = nullptr);

    static QColor dropHighlightColor() { return QColor::fromRgbF(0.113296f, 0.05098f, 0.019608f, 0.25f); }

    // Shows the path of a timing (the path of any one of its timing sets) or of a timing
    // set; a timing without sets, or none, shows nothing.
    void setTimingSetOrTiming(HVTimingSetOrTiming* record);
    // The record shown; nullptr when none or deleted.
    HVTimingSetOrTiming* timingSetOrTiming() const;
    // Builds the components again from the record (a task was renamed).
    void reload();
    QStringList componentNames() const { return m_names; }
    QList<HVPathComponentCell> componentCells() const;

    QFont pathFont() const { return m_font; }
    QColor fontColor() const { return m_fontColor; }
    bool isDraggingDestination() const { return m_isDraggingDestination; }
    void setIsDraggingDestination(bool destination);
    // Inside the menu-bar panel's light background view the separators are the small ones.
    bool usesSmallSeparators() const;

    QSize sizeHint() const override;

signals:
    // The label the drag pointer should show ("Assign to Task"), empty when the drag left.
    void dragPointerLabelChanged(const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The names the path shows for `record` (top task first): a timing set's task names; for
    // a timing, those of any one of its sets.
    virtual QStringList namesOf(HVTimingSetOrTiming* record) const;

private:
    // The components as last painted, with their elided titles laid out once: a row is
    // painted far more often than its path or size changes.
    struct Painted
    {
        QStringList names;
        QSize size;
        bool small = false;
        QList<HVPathComponentCell> cells;
        QList<QStaticText> titles;
    };
    const Painted& painted(bool small);

    WeakObjectHandleBase m_record;
    QStringList m_names;
    QFont m_font;
    QColor m_fontColor;
    bool m_isDraggingDestination = false;
    Painted m_painted;
    bool m_paintedValid = false;
};
