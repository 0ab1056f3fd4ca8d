// The task info popover: a task's time totals (own, archived, all), the day it was made,
// its first and last days with time, the devices, users and kinds of its origins, whether
// it is archived, its rounding rule (changeable), and its description (editable, one
// "Edit Task Description" undo step per edit). The panel's table and the tree each make one
// and reuse it for every task. What it shows is decided by InfoPopoverFacts; the rounding
// changes go through the task's own setters (which name their undo step and save) on the
// next turn of the event loop. Main thread only.
#pragma once

#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "popovers/info/NotesPopoverContent.h"

#include "platform/objectgraph/WeakObjectHandle.h"

#include <QObject>

class HVNotesPopover;
class RoundingBlockAnimation;
class QComboBox;
class QLabel;
class QWidget;

class HVTaskGetInfoPopoverViewContoller : public QObject, public TaskInfoPopoverInterface, public NotesPopoverContent
{
    Q_OBJECT

public:
    static inline const QString kEditTaskDescription = QStringLiteral("Edit Task Description");

    explicit HVTaskGetInfoPopoverViewContoller(QObject* parent = nullptr);
    ~HVTaskGetInfoPopoverViewContoller() override;

    // ---- TaskInfoPopoverInterface ---------------------------------------------------------
    bool isShown() const override;
    HVCDTask* task() const override;
    void close() override;
    void showRelativeToRect(const QRect& rect, QWidget* view) override;
    void setTask(HVCDTask* task) override;
    void notesKeyDownEvent(QKeyEvent* event) override;
    void makeNotesFirstResponder() override;

    // ---- NotesPopoverContent -----------------------------------------------------------------
    QStringList pathComponents() const override;
    QString notesText() const override;
    bool notesEditable() const override { return true; }
    void updateView() override;
    bool shownObjectIsGone() const override { return task() == nullptr; }
    void notesEditingEnded(const QString& text) override;

    HVNotesPopover& popover() const { return *m_popover; }

    // The fields, for tests.
    struct Fields
    {
        QLabel *duration, *archivedDuration, *totalDuration;
        QLabel *durationLabel, *archivedDurationLabel, *totalDurationLabel;
        QLabel *createdDate, *updatedDate, *startedDate;
        QLabel *device, *user, *origin, *archived;
        QComboBox *roundingType, *roundingMinutes;
        QLabel* inheritedRounding;
        QWidget* middle;
    };
    const Fields& fields() const { return m_fields; }
    int middleContainerHeight() const { return m_middleHeight; }
    RoundingBlockAnimation& roundingBlock() const { return *m_roundingBlock; }

    void roundingTypeChanged(int index);
    void roundingMinutesChanged(int index);

private:
    QWidget* buildMiddle();
    void selectMinutes(qint16 effectiveCode);
    void setBlockHeight(int height);

    WeakObjectHandle<ManagedObject> m_task;
    Fields m_fields{};
    int m_middleHeight = 0;
    bool m_filling = false;
    HVNotesPopover* m_popover = nullptr;
    RoundingBlockAnimation* m_roundingBlock = nullptr;
};
