// A rounded box with a dashed grey outline (3 pixels drawn, 2 left out) and an optional
// background colour. Main thread only.
#pragma once

#include <QColor>
#include <QWidget>

class HVDashedContainerView : public QWidget
{
    Q_OBJECT
public:
    explicit HVDashedContainerView(QWidget* parent = nullptr);
    // Invalid (the default): only the outline is drawn.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
};
