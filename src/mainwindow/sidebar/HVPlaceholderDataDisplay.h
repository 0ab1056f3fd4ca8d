// A data display that stands in for the timings table and the charts until they are
// built: an empty view in the display column that names the display at its top
// (HVPlaceholderDataDisplayView) and shows the empty-display message ("ShowLogo" when it
// is made). It has no add-timing button and nothing to export.
// Main thread only.
#pragma once

#include "mainwindow/sidebar/HVPlaceholderDataDisplayView.h"

#include "app/interfaces/DataDisplayInterfaces.h"

#include <QPointer>

class HVPlaceholderDataDisplay : public DataDisplayInterface
{
public:
    HVPlaceholderDataDisplay(const QString& resourceName, const DataDisplayHost& host);
    ~HVPlaceholderDataDisplay() override;

    QWidget* view() const override { return m_view; }
    bool isPlaceholder() const override { return true; }

    // "Timings", "Pie chart", "Bar chart", "Line chart" by the display's name.
    static QString titleFor(const QString& resourceName);

private:
    QPointer<HVPlaceholderDataDisplayView> m_view;
};
