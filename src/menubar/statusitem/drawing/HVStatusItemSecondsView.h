// The seconds counter at the right end of the status item: while the duration the item
// shows is still below the limit "HVStatusIconShowSecondsDuration" (seconds; 0 switches it
// off), the counter shows it to the second as "%lum %lus" and counts on by itself once a
// second. When the count reaches the limit it hides and posts "HVTimeUpdate" (object: the
// counter), so that every time display refreshes and the item goes back to its minutes.
//
// With the limit 60 and a timer shown at 12 s, the ticks draw "0m 13s" ... "0m 59s" and the
// 48th tick hides the counter and posts. Every recomputation of the item's time resets the
// counter (currentlyDisplayedSecondsChanged): the count starts again from 0 on the new
// shown duration; below the limit without a running timer it shows and stands still.
//
// The counter is no widget: it keeps the state and makes its picture (the operations of
// StatusItemDrawing, in its own frame of kWidth × (bar height − 10)), and the presenter that
// hosts it (the strip; a tray icon has no room for it) places and paints that picture at
// frame(). The count runs on the Scheduler shared when it was made (a repeating 1-s call,
// cancelled by the destructor). Main thread only.
#pragma once

#include "menubar/statusitem/drawing/SecondsCounterHost.h"
#include "menubar/statusitem/drawing/StatusItemDrawing.h"
#include "menubar/statusitem/drawing/StatusItemSecondsCounter.h"

#include <QRectF>
#include <QString>

#include <functional>

class Scheduler;

class HVStatusItemSecondsView : public StatusItemSecondsCounter
{
public:
    static constexpr double kWidth = 41;
    static constexpr double kRightInset = 45;
    static constexpr double kVerticalInset = 5;
    static constexpr double kKern = -0.3;

    // Moves to its superview at once (see viewDidMoveToSuperview). `redraw`: the presenter
    // repaints (may be empty).
    HVStatusItemSecondsView(const SecondsCounterHost& host, std::function<void()> redraw);
    ~HVStatusItemSecondsView() override;

    // The frame in the item's own coordinates (origin at the bottom left): at the right
    // end, `itemWidth` wide item, `itemHeight` high.
    static QRectF frame(double itemWidth, double itemHeight);

    // Count 0, the limit from the defaults, the host's attributes.
    void viewDidMoveToSuperview();

    // ---- StatusItemSecondsCounter ----------------------------------------------------------
    double maxSeconds() const override { return m_maxSeconds; }
    void setMaxSeconds(double seconds) override { m_maxSeconds = seconds; }
    bool isHidden() const override { return m_hidden; }
    void currentlyDisplayedSecondsChanged() override;
    void monospaceTextChanged() override;
    void redraw() override;

    void startCounting();
    void stopCounting();
    bool isCounting() const;
    // One tick.
    void count();

    double counted() const { return m_count; }
    double displayedSeconds() const { return m_currentlyDisplayedSeconds; }
    // The text the counter shows now ("0m 13s").
    QString text() const;
    // The last text drawn; null before the first drawing.
    QString string() const { return m_string; }
    const TextAttributes& attributes() const { return m_attributes; }

    // The drawing in a frame of `size`; remembers the text as string().
    StatusItemPicture picture(QSizeF size);

private:
    const SecondsCounterHost& m_host;
    std::function<void()> m_redraw;
    Scheduler& m_scheduler;
    double m_count = 0;
    double m_maxSeconds = 0;
    double m_currentlyDisplayedSeconds = 0;
    bool m_hidden = false;
    TextAttributes m_attributes;
    bool m_hasAttributes = false;
    QString m_string;
};
