// A data display that stands in for the timings table and the charts until they are
// built: an empty view in the display column that names the display at its top, shows
// the empty-display message ("ShowLogo" when it is made), takes the focus when the window
// hands it to the data display ("MakeDataDisplayFirstResponder"), reports the focus as
// area 3 ("FirstResponderChanged" {"Sender": 3}) and hands it to the sidebar on Tab
// ("MakeSidebarFirstResponder"). It has no add-timing button and nothing to export.
// Main thread only.
#pragma once

#include "app/DataDisplayInterfaces.h"

#include <QPointer>
#include <QWidget>

class HVPlaceholderDataDisplayView : public QWidget
{
    Q_OBJECT

public:
    HVPlaceholderDataDisplayView(const QString& title, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

class HVPlaceholderDataDisplay : public DataDisplayInterface
{
public:
    HVPlaceholderDataDisplay(const QString& resourceName, const DataDisplayHost& host);
    ~HVPlaceholderDataDisplay() override;

    QWidget* view() const override { return m_view; }

    // "Timings", "Pie chart", "Bar chart", "Line chart" by the display's name.
    static QString titleFor(const QString& resourceName);

private:
    QPointer<HVPlaceholderDataDisplayView> m_view;
};
