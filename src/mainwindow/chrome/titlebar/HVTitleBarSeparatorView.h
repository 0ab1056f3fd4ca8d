// The 1-point line along the bottom of the main window's header: white 0.6 while the window
// looks active, white 0.8 otherwise. Main thread only.
#pragma once

#include <QColor>
#include <QWidget>

class HVTitleBarSeparatorView : public QWidget
{
    Q_OBJECT

public:
    explicit HVTitleBarSeparatorView(QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    // Takes the look of the window's present state.
    void changeMain();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
