// What the chart image export reads of a chart: the chart renders itself as the bytes of a
// whole PDF, PNG or JPEG file, as the export preferences record asks, or says why it gave
// nothing. The charts implement it in their folders (`charts/` and `exchange/` do not know
// each other); the image export sheet holds the shown chart by this interface.
//
// HVPlotItem is the abstract plot item: a chart may instead render through its three
// representation operations; the sheet asks for them first. Its operations give nothing,
// and nothing derives from it. Main thread only.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

class ArrowPopoverController;

// The kind of chart, which names the export's heading, option views and file name.
enum class PlotItemKind { Other, Pie, Bar, Line };

// The export's result: the file's bytes, or the reason there are none.
struct ChartExportData
{
    enum class Failure { None, NoPreferences, NothingToRender, EncodingFailed };

    QByteArray data;
    Failure failure = Failure::None;

    static ChartExportData failed(Failure why) { return {QByteArray(), why}; }
    bool ok() const { return failure == Failure::None && !data.isEmpty(); }
    // The text of the alert the sheet shows for a failure (empty for success).
    static QString reasonText(Failure failure);
};

class PlotItemInterface
{
public:
    virtual ~PlotItemInterface() = default;
    virtual PlotItemKind plotItemKind() const = 0;
    // The chart as the stored file type, quality, transparency and legend ask.
    virtual ChartExportData getExportData() = 0;
    // The popover the chart keeps for its tasks; may be null.
    virtual ArrowPopoverController* tasksPopover() const { return nullptr; }
};

// The abstract plot item: three representations and a resize, all empty.
class HVPlotItem : public PlotItemInterface
{
public:
    PlotItemKind plotItemKind() const override { return PlotItemKind::Other; }
    // Not the way this item renders: it answers with "nothing to render".
    ChartExportData getExportData() override { return ChartExportData::failed(ChartExportData::Failure::NothingToRender); }
    ArrowPopoverController* tasksPopover() const override { return m_tasksPopover; }
    void setTasksPopover(ArrowPopoverController* popover) { m_tasksPopover = popover; }

    virtual void resizeChart() {}
    virtual QByteArray getPDFRepresentation() { return {}; }
    virtual QByteArray getJPEGRepresentationAtCompressionFactor(float) { return {}; }
    // An invalid colour stands for a transparent background.
    virtual QByteArray getPNGRepresentationAtCompressionFactor(float, QColor) { return {}; }

private:
    ArrowPopoverController* m_tasksPopover = nullptr;
};

inline QString ChartExportData::reasonText(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::NoPreferences:
        return QStringLiteral("The export settings could not be read, so no image was made.");
    case Failure::NothingToRender:
        return QStringLiteral("The chart has nothing to show, so no image was made.");
    case Failure::EncodingFailed:
        return QStringLiteral("The image could not be encoded in the chosen format.");
    }
    return {};
}
