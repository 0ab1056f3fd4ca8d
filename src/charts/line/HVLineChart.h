// The line chart display's controller: the considered tasks' total time per day as a line,
// with an optional weighted moving average as a second line. It computes through
// HVLineChartOperation on the shared queue, applies the newest result (ChartResultSink),
// and hands the two lines, their labels and the value range to its XYChartView.
//
// Settings are user defaults written at once: the average period (the number of days, not
// the pop-up's item), the custom period, the two fills and the panel; only the rounding
// switch refetches, the others redraw the data kept. Only the first drawing with data
// animates (0.5 s). The day under the pointer is highlighted (the view's nearest value; no
// popover). The value scale shows on both sides while the scroller shows.
//
// As a plot item it renders the whole range for the image export: the visible chart when
// every day shows, else an off-screen viewport of all days. Main thread only.
#pragma once

#include "charts/data/ChartResultSink.h"
#include "charts/data/LineChartData.h"
#include "charts/display/ChartImageExport.h"
#include "charts/engine/ChartTypes.h"
#include "charts/xy/HVXYChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "app/interfaces/PlotItemInterface.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class OperationQueue;
class PersistentStoreCoordinator;

namespace LineChartKeys {
inline const QString AveragePeriod = QStringLiteral("HVLineChartAveragePeriod");
inline const QString CustomAveragePeriod = QStringLiteral("HVLineChartCustomAveragePeriod");
inline const QString NoFill = QStringLiteral("HVLineChartNoFill");
inline const QString FillAverage = QStringLiteral("HVLineChartFillAverage");
inline const QString DontUseRounding = QStringLiteral("HVLineChartDontUseRounding");
inline const QString ShowSettings = QStringLiteral("HVLineChartShowSettings");
}  // namespace LineChartKeys

class HVLineChart : public HVXYChart, public ChartResultSink<LineChartData>, public PlotItemInterface
{
    Q_OBJECT
public:
    struct Services
    {
        // Where the computations run; without a coordinator nothing is computed.
        PersistentStoreCoordinator* coordinator = nullptr;
        OperationQueue* queue = nullptr;
        // The export preferences record's image choices; none without a record.
        std::function<std::optional<ChartImageOptions>()> exportOptions;
    };

    // The fill of both lines and the average line's colour.
    static QColor fillColor();
    static QColor averageLineColor();
    static QColor lineColor();

    explicit HVLineChart(Services services, QObject* parent = nullptr);
    ~HVLineChart() override;

    bool isLineChart() const override { return true; }

    std::shared_ptr<const LineChartData> data() const { return m_data; }
    // Mirrors of the user defaults.
    qint64 averagePeriod() const { return m_averagePeriod; }
    bool noFill() const { return m_noFill; }
    bool fillAverage() const { return m_fillAverage; }
    bool dontUseRounding() const { return m_dontUseRounding; }
    bool showSettings() const { return m_showSettings; }
    void finishAnimations();
    // The average of the last drawing (empty when none is drawn).
    const QList<double>& averageValues() const { return m_average; }
    // The labels of the last drawing.
    const QStringList& labels() const { return m_labels; }

    // The day labels for `columnWidth` (the view aside).
    QStringList generateXAxisLabels(double columnWidth) const;

    void addRefetchOperation() override;
    void drawChart() override;
    void calculateScroller() override;
    void chartResized();

    // Settings actions (the settings bar's controls).
    void toggleSettings();
    void movingAverageIntervalChanged(int index);
    // The custom field's text; false (nothing stored) for text that is not a whole number.
    // Acts only while the pop-up shows the custom item.
    bool customAveragePeriodChanged(const QString& text);
    void fillClicked(bool on);
    void fillAverageClicked(bool on);
    void useRoundingClicked(bool on);
    // The pop-up's item now (the settings bar sets it; the custom field acts on item 3).
    int popUpIndex() const { return m_popUpIndex; }

    // Pointer tracking in the chart view's coordinates.
    void mouseMoved(QPointF pointInView);
    void mouseExited();
    std::optional<ChartHighlight> lastHighlighted() const { return m_lastHighlighted; }

    // ChartViewDelegate.
    void chartScaled(double scale) override;
    void chartTranslated(double translation) override;

    // PlotItemInterface.
    PlotItemKind plotItemKind() const override { return PlotItemKind::Line; }
    ChartExportData getExportData() override;
    // The export with given choices, and the viewport it renders (tests).
    ChartExportData exportData(const ChartImageOptions& options);
    XYChartGeometry::ExportViewport exportViewport() const;

signals:
    void dataApplied();
    void showSettingsChanged(bool shown);
    // The average period changed (the settings bar shows or hides its average controls).
    void averagePeriodChanged(qint64 period);

protected:
    void applyChartData(std::shared_ptr<const LineChartData> data, quint64 requestNumber) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storeAveragePeriod();
    void updateValueAxis();
    void updateRightAxis();
    LineSeries dailySeries(double columnWidth) const;
    std::optional<LineSeries> averageSeries(double columnWidth);
    ValueAxis valueAxisFor(double plotHeight) const;

    Services m_services;
    std::shared_ptr<const LineChartData> m_data;
    qint64 m_averagePeriod = 0;
    bool m_noFill = false;
    bool m_fillAverage = false;
    bool m_dontUseRounding = false;
    bool m_showSettings = false;
    int m_popUpIndex = 0;
    QList<double> m_average;
    QStringList m_labels;
    std::optional<ChartHighlight> m_lastHighlighted;
    QPointF m_mousePointInView;
};
