// The timing info popover: one row of the timings table, a timing or (compact) a timing
// set: the path, the day, the duration (counting up once a second while it runs), the
// origins' devices, users and kinds, and the notes. A timing's note is editable, one "Edit
// Timing Notes" undo step per edit; a set's combined note is read-only with its time tags
// styled. The timings table makes one (ViewFactories::timingInfoPopover) and reuses it.
//
// The day is the row's calendar date as stored (never shifted by a time zone); the
// once-a-second refresh is one chain, cancelled before every new start and on close.
// Main thread only; the refresh runs on Scheduler::shared().
#pragma once

#include "app/interfaces/TimingInfoPopoverInterface.h"
#include "popovers/info/NotesPopoverContent.h"

#include "platform/objectgraph/WeakObjectHandle.h"

#include <QObject>

class HVCDTiming;
class HVNotesPopover;
class QLabel;

class HVTimingGetInfoPopoverViewController : public QObject,
                                             public TimingInfoPopoverInterface,
                                             public NotesPopoverContent
{
    Q_OBJECT

public:
    static inline const QString kEditTimingNotes = QStringLiteral("Edit Timing Notes");
    static inline const QString kUpdateDurationKey = QStringLiteral("updateDuration");

    explicit HVTimingGetInfoPopoverViewController(QObject* parent = nullptr);
    ~HVTimingGetInfoPopoverViewController() override;

    void setTimingOrTimingSet(HVTimingSetOrTiming* item);
    HVTimingSetOrTiming* timingOrTimingSet() const;

    // ---- TimingInfoPopoverInterface -------------------------------------------------------
    void showForTiming(HVTimingSetOrTiming* item, QWidget* anchor, const QRect& rect) override;
    bool isShown() const override;
    void close() override;
    void notesKeyDownEvent(QKeyEvent* event) override;
    void makeNotesFirstResponder() override;

    // ---- NotesPopoverContent -----------------------------------------------------------------
    QStringList pathComponents() const override;
    QString notesText() const override;
    bool notesHaveTimeTags() const override;
    bool notesEditable() const override;
    void updateView() override;
    bool shownObjectIsGone() const override { return timingOrTimingSet() == nullptr; }
    void notesEditingEnded(const QString& text) override;
    void popoverDidClose() override;

    void updateDuration();

    HVNotesPopover& popover() const { return *m_popover; }
    struct Fields
    {
        QLabel *date, *duration, *device, *user, *origin;
    };
    const Fields& fields() const { return m_fields; }

private:
    QWidget* buildMiddle();
    void scheduleDuration();

    WeakObjectHandle<ManagedObject> m_item;
    Fields m_fields{};
    HVNotesPopover* m_popover = nullptr;
};
