// The round colour dot at the start of each timings table row: the display colour of the
// row's task (for a timing, that of one of its timing sets), a painted shadow, a
// three-line mark when the row has notes, and a pulse of its opacity while the row runs.
// A plain click (not Ctrl, not the second of a double click) goes on to the table, which
// selects the row, and asks for the row's info popover 0.2 s later; a pending request is
// cancelled when the dot goes.
//
// The row object is held weakly (a deleted object leaves the dot as it was). Main thread.
#pragma once

#include "platform/objectgraph/WeakObjectHandle.h"

#include <QColor>
#include <QWidget>

#include <functional>

class HVTimingSetOrTiming;
class QVariantAnimation;

class HVTimedEntriesTaskColorIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit HVTimedEntriesTaskColorIndicator(QWidget* parent = nullptr);
    ~HVTimedEntriesTaskColorIndicator() override;

    // Recomputes the colour, the notes mark and the shadow.
    void setTimingSetOrTiming(HVTimingSetOrTiming* item);
    void redraw();
    QColor fillColor() const { return m_fill; }
    bool notesAvailable() const { return m_notesAvailable; }

    // Starts or stops the pulse; setting the state it has changes nothing.
    void setRunning(bool running);
    bool running() const { return m_running; }
    bool isPulsing() const;
    double pulseOpacity() const { return m_opacity; }

    // Called 0.2 s after a plain click.
    void setShowInfo(std::function<void()> showInfo) { m_showInfo = std::move(showInfo); }

    static constexpr double kClickDelay = 0.2;
    static constexpr int kSize = 18;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    HVTimingSetOrTiming* item() const;

    WeakObjectHandle<ManagedObject> m_object;
    QColor m_fill = Qt::gray;
    bool m_notesAvailable = false;
    bool m_running = false;
    double m_opacity = 1.0;
    QVariantAnimation* m_pulse = nullptr;
    std::function<void()> m_showInfo;
};
