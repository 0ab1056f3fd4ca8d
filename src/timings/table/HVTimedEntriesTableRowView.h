// The background of one timings table row: the day heading, the selection band and the
// highlight band of the marked control (TimingsRowBackground), drawn from the table's
// selection and highlight at each paint. The row's cell lies on top of it. Main thread.
#pragma once

#include "timings/table/TimingsRowBackground.h"

#include <QPointer>
#include <QWidget>

class HVTimedEntriesTableView;

class HVTimedEntriesTableRowView : public QWidget
{
    Q_OBJECT

public:
    explicit HVTimedEntriesTableRowView(HVTimedEntriesTableView* table, QWidget* parent = nullptr);

    void setRow(int row, bool firstOfDay, const QString& dayText);
    int row() const { return m_row; }
    // What the next paint draws.
    TimingsRowBackgroundInput backgroundInput() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<HVTimedEntriesTableView> m_table;
    int m_row = -1;
    bool m_firstOfDay = false;
    QString m_dayText;
};
