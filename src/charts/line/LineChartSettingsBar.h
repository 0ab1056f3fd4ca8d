// The line chart's settings bar in the main window's title bar: the average pop-up (none,
// 7 days, 30 days, custom), the custom period field (shown while the custom item is
// chosen, faded in 0.75 s after the choice), the fill check box, the fill-average check box
// (while an average is chosen) and the rounding check box (data with rounded times only),
// with the settings button beside them; it slides in and out as every chart's settings
// bar does (SlidingSettingsBar). The custom field takes whole numbers only: other
// text is refused with the refusal sound and the field shows the period it had.
// Main thread only.
#pragma once

#include "charts/display/SlidingSettingsBar.h"

#include <QPointer>

class HVLineChart;
class HVPopUpButton;
class QCheckBox;
class QLineEdit;

class LineChartSettingsBar : public SlidingSettingsBar
{
    Q_OBJECT
public:
    LineChartSettingsBar(HVLineChart* chart, std::function<bool()> shiftHeld, QWidget* parent = nullptr);

    HVPopUpButton* averagePopUp() const { return m_average; }
    QLineEdit* customField() const { return m_custom; }
    QCheckBox* fillCheckBox() const { return m_fill; }
    QCheckBox* fillAverageCheckBox() const { return m_fillAverage; }
    QCheckBox* roundingCheckBox() const { return m_rounding; }
    // Whether the custom field is (to be) shown; it fades in after 0.75 s.
    bool customFieldWanted() const { return m_customWanted; }

    // The custom field's text was committed (Return or leaving the field).
    void commitCustomField();

private:
    void followPeriod(bool animated);
    void followData();

    QPointer<HVLineChart> m_chart;
    HVPopUpButton* m_average = nullptr;
    QLineEdit* m_custom = nullptr;
    QCheckBox* m_fill = nullptr;
    QCheckBox* m_fillAverage = nullptr;
    QCheckBox* m_rounding = nullptr;
    bool m_customWanted = false;
};
