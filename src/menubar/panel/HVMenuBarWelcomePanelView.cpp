/*
 * Paints a fixed-size welcome card and turns a mouse press anywhere on it into calls of two
 * callbacks. The size, outline, fill colour and button hit test come from PanelFrameDrawing, while
 * the icon, texts and pill are placed by constants in paintEvent, so the two have to be changed
 * together. Either callback may be empty and is then skipped.
 */
#include "menubar/panel/HVMenuBarWelcomePanelView.h"

#include "menubar/panel/window/PanelFrameDrawing.h"
#include "menubar/statusitem/drawing/StatusItemArtwork.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

HVMenuBarWelcomePanelView::HVMenuBarWelcomePanelView(std::function<void(const QUrl&)> openUrl,
                                                     std::function<void()> hidePanel, QWidget* parent)
    : QWidget(parent), m_openUrl(std::move(openUrl)), m_hidePanel(std::move(hidePanel))
{
    setObjectName(QStringLiteral("HVMenuBarWelcomePanelView"));
    setAccessibleName(tr("Welcome to Horavant"));
    setFixedSize(PanelFrameDrawing::kWelcomeSize.toSize());
}

QSize HVMenuBarWelcomePanelView::sizeHint() const
{
    return PanelFrameDrawing::kWelcomeSize.toSize();
}

QColor HVMenuBarWelcomePanelView::fillColor() const
{
    return PanelFrameDrawing::welcomeFillColour();
}

void HVMenuBarWelcomePanelView::paintEvent(QPaintEvent*)
{
    // Our own welcome card within the 330 × 210 the view keeps: a title, two lines and the
    // button in its place (200 < x < 322, 8 < y < 46 from the bottom).
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is set before the first fill, so filling the whole rectangle leaves the corners
    // outside the outline unpainted.
    painter.setClipPath(PanelFrameDrawing::welcomePath(size()));
    painter.fillRect(rect(), PanelFrameDrawing::welcomeFillColour());
    StatusItemArtwork::paint(painter, QStringLiteral("HVStatusItemGreen"), QRectF(20, 22, 30, 30));
    QFont title = font();
    title.setPointSizeF(15);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(40, 52, 36));
    painter.drawText(QRectF(62, 20, 250, 34), Qt::AlignVCenter | Qt::AlignLeft, tr("Welcome to Horavant"));
    QFont body = font();
    body.setPointSizeF(11);
    painter.setFont(body);
    painter.setPen(QColor(64, 74, 58));
    painter.drawText(QRectF(20, 66, 290, 80), Qt::AlignLeft | Qt::TextWordWrap,
                     tr("Click the clock at the top of your screen to open your task list. "
                        "Start a timer with the round button beside a task."));
    // With a height of 210 the box runs from y = 164 to 202, which leaves 8 points below it. The
    // inset makes a pill of 118 × 30, and the radius of 14 rounds its ends almost to half circles.
    const QRectF button(200, height() - 46, 122, 38);
    QPainterPath pill;
    pill.addRoundedRect(button.adjusted(2, 4, -2, -4), 14, 14);
    painter.fillPath(pill, QColor(86, 140, 62));
    painter.setPen(Qt::white);
    painter.drawText(button, Qt::AlignCenter, tr("Learn more"));
}

void HVMenuBarWelcomePanelView::mousePressEvent(QMouseEvent* event)
{
    // The page opens before the panel hides, whichever mouse button was pressed.
    if (PanelFrameDrawing::welcomeButtonHit(event->position(), height()) && m_openUrl)
        m_openUrl(PanelFrameDrawing::kWelcomePage);
    if (m_hidePanel)
        m_hidePanel();
    event->accept();
}
