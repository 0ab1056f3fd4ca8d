// The main window's content: it fills itself with the main window's background colour and
// holds the window-wide bottom bar. Main thread only.
#pragma once

#include <QWidget>

class HVMainWindowContentView : public QWidget
{
    Q_OBJECT

public:
    explicit HVMainWindowContentView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
