// The line chart's settings bar in the main window's title bar: the average pop-up (none,
// 7 days, 30 days, custom), the custom period field (shown while the custom item is
// chosen, faded in 0.75 s after the choice), the fill check box, the fill-average check box
// (while an average is chosen) and the rounding check box (data with rounded times only),
// with the settings button beside them. It slides in and out as the bar chart's does
// (0.2 s, 2.0 s with Shift, ease-out). The custom field takes whole numbers only: other
// text is refused with the refusal sound and the field shows the period it had.
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class HVLineChart;
class HVPopUpButton;
class HVToolbarSettingsButton;
class QCheckBox;
class QLineEdit;
class QVariantAnimation;

class LineChartSettingsBar : public QWidget
{
    Q_OBJECT
public:
    LineChartSettingsBar(HVLineChart* chart, std::function<bool()> shiftHeld, QWidget* parent = nullptr);
    ~LineChartSettingsBar() override;

    HVPopUpButton* averagePopUp() const { return m_average; }
    QLineEdit* customField() const { return m_custom; }
    QCheckBox* fillCheckBox() const { return m_fill; }
    QCheckBox* fillAverageCheckBox() const { return m_fillAverage; }
    QCheckBox* roundingCheckBox() const { return m_rounding; }
    HVToolbarSettingsButton* settingsButton() const { return m_button; }

    double offset() const { return m_offset; }
    double lastSlideDuration() const { return m_lastSlideDuration; }
    void finishAnimations();
    // Whether the custom field is (to be) shown; it fades in after 0.75 s.
    bool customFieldWanted() const { return m_customWanted; }

    // The custom field's text was committed (Return or leaving the field).
    void commitCustomField();

    QSize sizeHint() const override;
    static constexpr double kLeading = 8.0;
    static constexpr double kGap = 6.0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slideTo(double target);
    void showOffset(double offset);
    void place();
    void followPeriod(bool animated);
    void followData();
    double itemsWidth() const;

    QPointer<HVLineChart> m_chart;
    std::function<bool()> m_shiftHeld;
    QWidget* m_items = nullptr;
    HVPopUpButton* m_average = nullptr;
    QLineEdit* m_custom = nullptr;
    QCheckBox* m_fill = nullptr;
    QCheckBox* m_fillAverage = nullptr;
    QCheckBox* m_rounding = nullptr;
    HVToolbarSettingsButton* m_button = nullptr;
    double m_offset = 0.0;
    double m_lastSlideDuration = 0.0;
    bool m_customWanted = false;
    QPointer<QVariantAnimation> m_slide;
};
