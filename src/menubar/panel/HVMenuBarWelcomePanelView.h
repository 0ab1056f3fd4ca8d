// The welcome panel's content, 330 × 210 (PanelFrameDrawing): our own welcome card clipped
// to corners of 14; a click on its button opens the welcome page, and every click then
// hides the panel. Main thread only.
#pragma once

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <functional>

class HVMenuBarWelcomePanelView : public QWidget
{
    Q_OBJECT
    // The arrow's colour; the view draws its artwork, not this fill.
    Q_PROPERTY(QColor fillColor READ fillColor)

public:
    // `openUrl` opens the welcome page; `hidePanel` hides the welcome panel.
    HVMenuBarWelcomePanelView(std::function<void(const QUrl&)> openUrl, std::function<void()> hidePanel,
                              QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(const QUrl&)> m_openUrl;
    std::function<void()> m_hidePanel;
};
