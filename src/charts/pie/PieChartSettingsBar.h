// The pie chart's settings bar in the main window's title bar: the view option pop-up,
// the "full task name" and "show legend" check boxes and the rounding check box (data with
// rounded times only), with the settings button beside them. It slides in and out as the
// bar chart's does (one animated offset; 0.2 s, 2.0 s while Shift is held, ease-out). The
// chart stores the choices; the bar shows them. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class HVPieChart;
class HVPopUpButton;
class HVToolbarSettingsButton;
class QCheckBox;
class QVariantAnimation;

class PieChartSettingsBar : public QWidget
{
    Q_OBJECT
public:
    PieChartSettingsBar(HVPieChart* chart, std::function<bool()> shiftHeld, QWidget* parent = nullptr);
    ~PieChartSettingsBar() override;

    HVPopUpButton* viewOptionPopUp() const { return m_viewOption; }
    QCheckBox* fullTaskNameCheckBox() const { return m_fullName; }
    QCheckBox* showLegendCheckBox() const { return m_legend; }
    QCheckBox* roundingCheckBox() const { return m_rounding; }
    HVToolbarSettingsButton* settingsButton() const { return m_button; }

    double offset() const { return m_offset; }
    double lastSlideDuration() const { return m_lastSlideDuration; }
    void finishAnimations();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slideTo(double target);
    void place();
    void followData();

    QPointer<HVPieChart> m_chart;
    std::function<bool()> m_shiftHeld;
    QWidget* m_items = nullptr;
    HVPopUpButton* m_viewOption = nullptr;
    QCheckBox* m_fullName = nullptr;
    QCheckBox* m_legend = nullptr;
    QCheckBox* m_rounding = nullptr;
    HVToolbarSettingsButton* m_button = nullptr;
    double m_offset = 0.0;
    double m_lastSlideDuration = 0.0;
    QPointer<QVariantAnimation> m_slide;
};
