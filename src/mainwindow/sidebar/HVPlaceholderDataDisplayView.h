// The view of the placeholder data display (HVPlaceholderDataDisplay): an empty view in
// the display column that names the display at its top, takes the focus when the window
// hands it to the data display ("MakeDataDisplayFirstResponder"), reports the focus as
// area 3 ("FirstResponderChanged" {"Sender": 3}) and hands it to the sidebar on Tab
// ("MakeSidebarFirstResponder"). Main thread only.
#pragma once

#include <QString>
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
