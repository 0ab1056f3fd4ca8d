// The add-note panel's info popover: the header of the timing the panel edits. The task's
// path in bold (wrapped as the info popovers wrap it), the day and start of the timing, its
// end ("now" while it runs) and its duration, counting up once a second while the popover
// shows a running timing. Nothing in it is editable: the note is the panel's own.
//
// The times are the timing's own, in the zone it was recorded in (as the panel's pop-up
// titles show them); a zone name no reader accepts shows them in the local zone. The
// duration's refresh is one chain: cancelled before each show and when the popover closes.
// Main thread only; the refresh runs on Scheduler::shared().
#pragma once

#include "controls/popover/ArrowPopoverControllerDelegate.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QLocale>
#include <QObject>
#include <QRectF>
#include <QString>

class ArrowPopoverController;
class HVCDTiming;
class HVPopoverTaskNameTextField;
class ManagedObject;
class QLabel;

class HVAddNotePanelInfoViewController : public QObject, private ArrowPopoverControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString kUpdateDurationKey = QStringLiteral("updateDuration");
    static constexpr int kContentWidth = 325;

    // What the fields show for a timing.
    struct Texts
    {
        QStringList path;
        QString date, start, end, duration;
    };
    static Texts textsFor(const HVCDTiming& timing, const QLocale& locale = QLocale());

    explicit HVAddNotePanelInfoViewController(QObject* parent = nullptr);
    ~HVAddNotePanelInfoViewController() override;

    void setTiming(HVCDTiming* timing);
    HVCDTiming* timing() const;

    // Shown beside `rect` of `view`, on its right; again while shown, it moves.
    void showRelativeToRect(const QRectF& rect, QWidget* view);
    bool isShown() const;
    void close();

    void updateDuration();

    ArrowPopoverController* popover() const { return m_popover; }
    HVPopoverTaskNameTextField* taskName() const { return m_taskName; }
    QLabel* date() const { return m_date; }
    QLabel* start() const { return m_start; }
    QLabel* end() const { return m_end; }
    QLabel* duration() const { return m_duration; }

private:
    void popoverWillShow(ArrowPopoverController*) override;
    void popoverDidClose(ArrowPopoverController*) override;
    void fill();
    void scheduleDuration();

    WeakObjectHandle<ManagedObject> m_timing;
    ArrowPopoverController* m_popover = nullptr;
    QWidget* m_view = nullptr;
    HVPopoverTaskNameTextField* m_taskName = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_start = nullptr;
    QLabel* m_end = nullptr;
    QLabel* m_duration = nullptr;
};
