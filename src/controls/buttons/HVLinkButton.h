// A flat, link-style button with a faint hover highlight: while the pointer is inside it,
// a rounded rectangle (radius 2, 1 pixel narrower than the button) is filled with black at
// 6.5 % under its title. Main thread only.
#pragma once

#include <QPushButton>

class HVLinkButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HVLinkButton(const QString& text = QString(), QWidget* parent = nullptr);

    bool mouseInside() const { return m_mouseInside; }
    static QColor hoverColor() { return QColor::fromRgbF(0, 0, 0, 0.065f); }
    QRectF hoverRect() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_mouseInside = false;
};
