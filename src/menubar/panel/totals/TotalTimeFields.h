// The panel's total-time fields: one or two dark pills at the panel's foot that read like
// "3h 25m today", the time tracked over all tasks in one period, running timers counted
// live. A click on a field switches it to the next period; resting the pointer on the
// first field brings up a plus button that adds a second field with a period of its own;
// resting it on the second shows a remove glyph at its right end.
//
// A field's period is one of TotalTimePeriods' codes (not the panel table's HVPeriod).
//
// TotalTimeFields keeps every decision and no widget: periods, cached sums, texts, widths,
// the offset of the pair from the panel's centre, the plus button and the remove glyph,
// the delays of the animated reload (0.1 s fade, text 0.08 s, fade in at 0.22 s) and of
// the hovering. HVMenuBarTotalTimeView draws its state and animates towards it.
//
// The sums: a reload asks the store for the period's finished time (TotalTimeSums) and
// caches it; the live update on "HVTimeUpdate" adds the running timers' seconds within
// the period to that cached sum and fetches no timing sets.
//
// Delayed steps go through the Scheduler shared when the object was made; the destructor
// cancels them and stops observing. Main thread only.
#pragma once

#include "menubar/panel/totals/TotalTimeSums.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class Scheduler;
class UserDefaults;

class TotalTimeFields : public QObject
{
    Q_OBJECT

public:
    enum Which { One = 0, Two = 1 };

    static constexpr double kFadeOut = 0.1;
    static constexpr double kAdjustDelay = 0.08;
    static constexpr double kFadeInDelay = 0.22;
    static constexpr double kFadeIn = 0.14;
    static constexpr double kWidthAnimation = 0.1;
    static constexpr double kLoadDelay = 0.2;
    static constexpr double kShowPlusDelay = 0.15;
    static constexpr double kHidePlusDelay = 1.5;
    static constexpr double kPlusFadeOut = 0.5;
    static constexpr double kUnhideTwoDelay = 0.4;
    // The pair's offset from the panel's centre.
    static constexpr double kOffsetWithRoom = 15;
    static constexpr double kOffsetTight = -4;
    static constexpr double kOffsetTightAfterRemoval = -10;
    // More than this much room to spare in the container counts as room.
    static constexpr double kRoom = 200;
    // A field is as wide as its text plus this.
    static constexpr double kTextPadding = 30;
    // The rightmost points of field two where a click removes it (while the glyph shows).
    static constexpr double kRemoveZone = 12;

    struct Field
    {
        qint64 period = 0;
        // The period's finished time at the last reload, running timings left out.
        double cachedSeconds = 0;
        // The finished time could not be summed yet (see TotalTimeSums::storedSecondsReady):
        // the text is blank.
        bool pending = false;
        QString label;
        QString text;
        // False while an animated reload runs: clicks are dropped.
        bool switchAllowed = true;
        // True while an animated reload runs: the live update waits.
        bool reloadingWithAnimation = false;
        bool setUp = false;
        bool finishedLoading = false;
        // The background's width (0: collapsed).
        double width = 0;
        // The text's opacity the view fades to.
        double textAlpha = 1;
        bool hovered = false;
        bool drawsMinusButton = false;
        // Lets the remove glyph come on once per hover.
        bool allowSetMinus = true;
        bool doUpdateTrackingArea = true;
    };

    explicit TotalTimeFields(TotalTimeSums& sums, QObject* parent = nullptr);
    ~TotalTimeFields() override;

    // The fields' loading: field two shows (and is set up) when the defaults say so; field
    // one is set up kLoadDelay later.
    void load();

    const Field& field(Which which) const { return m_fields[which]; }
    bool secondFieldShown() const { return m_secondShown; }
    // Field two's background's opacity (0 while it fades in after adding).
    double secondFieldAlpha() const { return m_secondAlpha; }
    bool plusButtonShown() const { return m_plusShown; }
    // The pair's offset from the centre of the container.
    double centringConstant() const { return m_centring; }
    double containerWidth() const { return m_containerWidth; }
    void setContainerWidth(double width) { m_containerWidth = width; }
    // While the panel is on screen, width changes animate.
    void setWindowVisible(bool visible) { m_windowVisible = visible; }
    // What a click asks of the timer controller (it posts "HVTimeUpdate" so that every time
    // display refreshes); by default "HVTimeUpdate" is posted with this object.
    void setTimeUpdateHook(std::function<void()> hook) { m_timeUpdate = std::move(hook); }

    // ---- Input -----------------------------------------------------------------------------
    // A click at `x` points from the field's left edge.
    void clickField(Which which, double x);
    // The plus button's action: only while field two is hidden.
    void addSecondField();
    void enterField(Which which);
    void leaveField(Which which);
    void enterPlusButton();
    void leavePlusButton();

    // ---- Refreshes ---------------------------------------------------------------------------
    // The period sum again from the store.
    void reload(Which which, bool animated);
    // The cached sum plus the running seconds: no fetch of timing sets.
    void timeUpdate(Which which);

signals:
    void textChanged(int which);
    // Widths or the centring offset changed; `animated`: in kWidthAnimation.
    void layoutChanged(bool animated);
    // The text fades to `alpha` in `seconds`.
    void textFade(int which, double alpha, double seconds);
    // Field two appeared or went.
    void secondFieldChanged();
    // Field two's background fades to `alpha`.
    void secondFieldFade(double alpha);
    // The plus button appeared or went (at once).
    void plusButtonChanged();
    // The plus button fades out in `seconds`, then goes.
    void plusButtonFadeOut(double seconds);
    // Hover colour or remove glyph changed.
    void lookChanged(int which);

private:
    void setUp(Which which);
    void tearDown(Which which);
    void adjustWidth(Which which, const QString& text);
    void fit(Which which);
    void fadeInText(Which which);
    void removeSecondField();
    void showPlusButton();
    void hidePlusButton();
    QString key(Which which) const;
    bool excludeArchived() const;
    double liveSeconds(qint64 period);
    static qint64 summedPeriod(qint64 period);
    const void* target(Which which) const { return &m_fields[which]; }

    TotalTimeSums& m_sums;
    Scheduler& m_scheduler;
    UserDefaults& m_defaults;
    std::array<Field, 2> m_fields;
    std::array<QList<int>, 2> m_observers;
    std::function<void()> m_timeUpdate;
    bool m_secondShown = false;
    double m_secondAlpha = 1;
    bool m_plusShown = false;
    double m_centring = kOffsetWithRoom;
    double m_containerWidth = 400;
    bool m_windowVisible = false;
};
