// The bar chart's settings bar in the main window's title bar: the period pop-up, the
// highlight pop-up (daily columns only) and the rounding check box (data with rounded
// times only), with the settings button beside them. It slides in and out by one animated
// offset (0 hidden: the button at the left edge and the items out of sight to its left;
// 1 shown: the items at their leading and the button after them): 0.2 s, or 2.0 s while
// Shift is held (asked through an injected function), ease-out; a new slide starts from
// where the last one stands. The chart stores the choices; the bar shows them.
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class HVBarChart;
class HVPopUpButton;
class HVToolbarSettingsButton;
class QCheckBox;
class QVariantAnimation;

class BarChartSettingsBar : public QWidget
{
    Q_OBJECT
public:
    BarChartSettingsBar(HVBarChart* chart, std::function<bool()> shiftHeld, QWidget* parent = nullptr);
    ~BarChartSettingsBar() override;

    HVPopUpButton* periodPopUp() const { return m_period; }
    HVPopUpButton* highlightPopUp() const { return m_highlight; }
    QCheckBox* roundingCheckBox() const { return m_rounding; }
    HVToolbarSettingsButton* settingsButton() const { return m_button; }

    // The slide: 0 hidden … 1 shown, and the duration of the last slide started (seconds).
    double offset() const { return m_offset; }
    double lastSlideDuration() const { return m_lastSlideDuration; }
    bool isSliding() const;
    void finishAnimations();
    // One frame of a slide at `offset` (the animation's step).
    void showOffset(double offset);
    // Whether the highlight pop-up is unfolded (daily columns).
    bool highlightShown() const { return m_highlightShown; }

    // The x of the leftmost item and of the button at an offset, for items `itemsWidth`
    // wide with their leading `leading`.
    static double itemsLeft(double offset, double itemsWidth, double leading);
    static double buttonLeft(double offset, double itemsWidth, double leading);
    static constexpr double kLeading = 8.0;
    static constexpr double kGap = 6.0;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The pop-ups change their widths with their choices: the items are placed again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slideTo(double target);
    void place();
    void setHighlightShown(bool shown, bool delayed);
    void followData();
    double itemsWidth() const;

    QPointer<HVBarChart> m_chart;
    std::function<bool()> m_shiftHeld;
    QWidget* m_items = nullptr;
    HVPopUpButton* m_period = nullptr;
    HVPopUpButton* m_highlight = nullptr;
    QCheckBox* m_rounding = nullptr;
    HVToolbarSettingsButton* m_button = nullptr;
    double m_offset = 0.0;
    double m_lastSlideDuration = 0.0;
    bool m_highlightShown = true;
    QPointer<QVariantAnimation> m_slide;
};
