// The duration picker on a grey lozenge (grey 186, 185, 184): a rounded rectangle of
// radius 8 over the whole width, 18 pixels high, 1 pixel above the bottom edge; its fields
// and labels fill their own backgrounds with the same grey. Main thread only.
#pragma once

#include "controls/durationpicker/HVDurationPicker.h"

#include <QColor>

class HVDurationPickerWithBackground : public HVDurationPicker
{
    Q_OBJECT

public:
    static QColor grey() { return QColor::fromRgbF(0.729412f, 0.72549f, 0.721569f); }

    explicit HVDurationPickerWithBackground(Placement placement = Placement::TimingsTable, QWidget* parent = nullptr);
    QRectF lozengeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
