// What the charts' settings bars in the main window's title bar share: a row of items and
// the settings button beside them, sliding in and out by one animated offset (0 hidden: the
// button at the left edge and the items out of sight to its left; 1 shown: the items at
// their leading and the button after them): 0.2 s, or 2.0 s while Shift is held (asked
// through an injected function), ease-out; a new slide starts from where the last one
// stands. A chart's bar puts its pop-ups and check boxes in `items()` and connects them to
// its chart. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class HVToolbarSettingsButton;
class QHBoxLayout;
class QVariantAnimation;

class SlidingSettingsBar : public QWidget
{
    Q_OBJECT
public:
    ~SlidingSettingsBar() override;

    HVToolbarSettingsButton* settingsButton() const { return m_button; }

    // The slide: 0 hidden … 1 shown, and the duration of the last slide started (seconds).
    double offset() const { return m_offset; }
    double lastSlideDuration() const { return m_lastSlideDuration; }
    bool isSliding() const;
    // Ends the slide and the items' pop-ups' animations where they are going.
    void finishAnimations();
    // One frame of a slide at `offset` (the animation's step).
    void showOffset(double offset);

    // The x of the leftmost item and of the button at an offset, for items `itemsWidth`
    // wide with their leading `leading`.
    static double itemsLeft(double offset, double itemsWidth, double leading);
    static double buttonLeft(double offset, double itemsWidth, double leading);
    static constexpr double kLeading = 8.0;
    static constexpr double kGap = 6.0;

    QSize sizeHint() const override;

protected:
    // `buttonKind` names the settings button's chart ("bar", "line", "pie").
    SlidingSettingsBar(const QString& objectName, const QString& buttonKind, std::function<bool()> shiftHeld,
                       QWidget* parent);

    QWidget* items() const { return m_items; }
    QHBoxLayout* itemsLayout() const { return m_layout; }
    // Where the bar stands without a slide (at its start).
    void setOffset(double offset) { m_offset = offset; }
    void slideTo(double target);
    // Places the items and the button for the offset and the items' width.
    void place();

    void resizeEvent(QResizeEvent* event) override;
    // The pop-ups change their widths with their choices: the items are placed again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double itemsWidth() const;

    std::function<bool()> m_shiftHeld;
    QWidget* m_items = nullptr;
    QHBoxLayout* m_layout = nullptr;
    HVToolbarSettingsButton* m_button = nullptr;
    double m_offset = 0.0;
    double m_lastSlideDuration = 0.0;
    QPointer<QVariantAnimation> m_slide;
};
