// The drawn header of the export sheets: the file types the sheet writes side by side,
// each a small document icon with the type's name and a glyph, the chosen one marked.
// Only draws; the sheets put their choice buttons over the segments and set
// `selectedExportType`, then ask for a redraw. Coordinates of the drawing are the
// header's own with the origin at the lower left: two bands (66 and 38 points), segments
// of 120 points from x 0, separators at 119 and 239.
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QPainter;

class HVExportSheetTopView : public QWidget
{
    Q_OBJECT

public:
    enum class Glyph { Table, ClosingTag, BarChart };
    struct Segment
    {
        QString name;
        Glyph glyph;
    };

    HVExportSheetTopView(QList<Segment> segments, QWidget* parent = nullptr);

    qint16 selectedExportType() const { return m_selected; }
    // Does not redraw: the sheet asks for it.
    void setSelectedExportType(qint16 type) { m_selected = type; }

    // The colours; all opaque.
    QColor backgroundColorDisabled{QColor::fromRgbF(0.778f, 0.772f, 0.742f)};
    QColor lightBackgroundColorDisabled{QColor::fromRgbF(0.893f, 0.888f, 0.873f)};
    QColor iconColorDisabled{QColor::fromRgbF(0.383f, 0.343f, 0.314f)};
    QColor backgroundColorEnabled{QColor::fromRgbF(0.669f, 0.728f, 0.75f)};
    QColor lightBackgroundColorEnabled{QColor::fromRgbF(0.812f, 0.861f, 0.867f)};
    QColor iconColorEnabled{QColor::fromRgbF(0.303f, 0.317f, 0.329f)};
    QColor textColor{QColor::fromRgbF(0.263f, 0.238f, 0.208f)};
    QColor addtlColorOne{QColor::fromRgbF(0.97f, 0.97f, 0.97f)};
    QColor addtlColorTwo{QColor::fromRgbF(0.92f, 0.92f, 0.92f)};
    QColor addtlColorThree{QColor::fromRgbF(227 / 255.0f, 237 / 255.0f, 253 / 255.0f)};
    QColor addtlColorFour{QColor::fromRgbF(0.67f, 0.67f, 0.67f)};

    // Draws the whole header into `painter`, whose coordinates are the widget's (top left).
    void draw(QPainter& painter) const;

    static constexpr int kHeight = 104;
    static constexpr int kSegmentWidth = 120;

    // The headers of the two sheets.
    static QList<Segment> timingsSegments();
    static QList<Segment> imagesSegments();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Segment> m_segments;
    qint16 m_selected = 0;
};
