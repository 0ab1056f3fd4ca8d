// The label laid over an option pop-up that shows its current choice. It takes no mouse
// events (clicks reach the pop-up beneath) and draws at an opacity of its own, so the
// pop-up can fade it. Main thread only.
#pragma once

#include <QLabel>

class HVPopUpButtonTextField : public QLabel
{
    Q_OBJECT

public:
    explicit HVPopUpButtonTextField(QWidget* parent = nullptr);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    QColor textColor() const;
    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_opacity = 1.0;
};
