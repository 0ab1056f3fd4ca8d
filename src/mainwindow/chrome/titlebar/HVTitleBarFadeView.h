// The 16-point strip at the right end of the main window's header: a vertical gradient
// that fades in from its left edge (clear there, fully drawn from three quarters of its
// width on); flat white 0.956 while the window does not look active. Main thread only.
#pragma once

#include <QWidget>

class HVTitleBarFadeView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 16;
    explicit HVTitleBarFadeView(QWidget* parent = nullptr);
    bool activeLook() const { return m_active; }
    void changeMain();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = true;
};
