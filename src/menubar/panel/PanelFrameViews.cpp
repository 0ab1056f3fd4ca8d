/*
 * Draws the panel's frame from geometry that PanelFrameDrawing computes, and brings the panel
 * forward when the pointer rests on its edge. The background, container and top views fetch their
 * recipe for the current size at each paint and take their colours from the shared HVColorManager,
 * so they keep no drawing state of their own. PanelEdgeHover passes application events from
 * eventFilter to pointerAt and pointerLeft, which start or cancel one keyed Scheduler call.
 */
#include "menubar/panel/PanelFrameViews.h"

#include "menubar/panel/PanelFrameDrawing.h"
#include "menubar/statusitem/StatusItemArtwork.h"

#include "controls/drawing/RecipeRenderer.h"
#include "platform/Scheduler.h"
#include "util/HVColorManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Scheduling and cancelling must use the same key, or leaving the edge would not stop the pending
// activation.
const QString kMakeFrontKey = QStringLiteral("makeFrontProcess");

// One of the colour manager's gradients across `rect`, strongest at its bottom edge.
void fillFromBottom(QPainter& painter, const QRectF& rect, RecipePaint paint)
{
    RecipeRenderer::shared().render(painter, DrawingPrimitive::gradient(paint, rect, -90), rect.size());
}
} // namespace

// ---- The welcome view -------------------------------------------------------------------------------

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
    // Everything painted after this line is cut to the card's outline, the icon and texts
    // included.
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
    // The box hangs from the bottom edge, and the hit test in mousePressEvent is given the height
    // as well. Moving the box here alone would part the drawn button from the area that answers
    // clicks.
    const QRectF button(200, height() - 46, 122, 38);
    QPainterPath pill;
    pill.addRoundedRect(button.adjusted(2, 4, -2, -4), 14, 14);
    painter.fillPath(pill, QColor(86, 140, 62));
    painter.setPen(Qt::white);
    painter.drawText(button, Qt::AlignCenter, tr("Learn more"));
}

void HVMenuBarWelcomePanelView::mousePressEvent(QMouseEvent* event)
{
    // A press beside the button, or one without an openUrl callback, goes straight on to hiding
    // the panel.
    if (PanelFrameDrawing::welcomeButtonHit(event->position(), height()) && m_openUrl)
        m_openUrl(PanelFrameDrawing::kWelcomePage);
    if (m_hidePanel)
        m_hidePanel();
    event->accept();
}

// ---- The light background ------------------------------------------------------------------------

HVMenuBarBackgroundViewLight::HVMenuBarBackgroundViewLight(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HVMenuBarBackgroundViewLight"));
}

QColor HVMenuBarBackgroundViewLight::fillColor() const
{
    return HVColorManager::sharedColorManager().dataSelectionTier2Color();
}

void HVMenuBarBackgroundViewLight::paintEvent(QPaintEvent*)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const PanelFrameDrawing::LightBackground recipe = PanelFrameDrawing::lightBackground(size());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(recipe.top, colors.dataSelectionTier2Color());
    painter.fillPath(recipe.bottom, colors.dataSelectionTier1Color());
    // Antialiasing is off for the separator, so that a thin line is not blended into the pixels
    // beside it. The shadow comes last, since it has to lie over the fills already painted.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(recipe.separator, colors.bevelSeparatorOverOutOfFocusDark());
    fillFromBottom(painter, recipe.shadow, RecipePaint::Shadow);
}

// ---- The table's container and the top view --------------------------------------------------------------

HVMenuBarScrollViewContainerView::HVMenuBarScrollViewContainerView(QWidget* scrollView, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HVMenuBarScrollViewContainerView"));
    auto* layout = new QVBoxLayout(this);
    // A child widget paints over its parent, so the margin of 1 at the top and bottom keeps the
    // scroll view off the two lines drawn in paintEvent.
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(scrollView);
}

void HVMenuBarScrollViewContainerView::paintEvent(QPaintEvent*)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    QPainter painter(this);
    // The steps are painted in the order the recipe gives them, and a later one covers an earlier
    // one where they overlap.
    for (const PanelFrameDrawing::ContainerStep& step : PanelFrameDrawing::container(size()))
        painter.fillRect(step.rect, step.kind == PanelFrameDrawing::ContainerStep::Kind::Background
                                        ? colors.outOfFocusColor()
                                        : colors.separatorOverOutOfFocusLight());
}

HVMenuBarTopView::HVMenuBarTopView(std::function<TableState()> table, QWidget* parent)
    : QWidget(parent), m_table(std::move(table))
{
    setObjectName(QStringLiteral("HVMenuBarTopView"));
    // Mouse events pass through the strip to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVMenuBarTopView::paintEvent(QPaintEvent*)
{
    // The table's state is asked for at each paint and not stored, so a change of rows or
    // selection shows here only after a repaint. Without a callback the default state applies: no
    // rows, no view for row 0 and no selection.
    const TableState state = m_table ? m_table() : TableState();
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    QPainter painter(this);
    using Kind = PanelFrameDrawing::TopViewStep::Kind;
    for (const PanelFrameDrawing::TopViewStep& step :
         PanelFrameDrawing::topView(width(), state.rowCount, state.rowZeroHasView, state.rowZeroSelected)) {
        if (step.kind == Kind::Fill)
            painter.fillRect(step.rect, colors.bevelSeparatorOverOutOfFocusDark());
        else if (step.kind == Kind::Bevel)
            fillFromBottom(painter, step.rect, RecipePaint::Bevel);
        // Kind::Highlight: the row highlight overlay, which spans the row above the selected
        // one, already draws it here.
    }
}

// ---- Hover edges -----------------------------------------------------------------------------------------

PanelEdgeHover::PanelEdgeHover(QWidget* panel, std::function<void()> activate)
    : QObject(panel), m_panel(panel), m_activate(std::move(activate)), m_scheduler(Scheduler::shared())
{
    // The default action checks m_panel when it runs, not when it is made, because the QPointer
    // turns null once the panel is destroyed.
    if (!m_activate)
        m_activate = [this] {
            if (m_panel) {
                m_panel->activateWindow();
                m_panel->raise();
            }
        };
    // The panel's children cover its edges: every mouse move in the panel's window counts.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

PanelEdgeHover::~PanelEdgeHover()
{
    // The scheduled call captures this, so it has to be cancelled before the object goes away.
    m_scheduler.cancelAll(this);
}

void PanelEdgeHover::pointerAt(QPointF point)
{
    const bool onEdge = m_panel && PanelFrameDrawing::isOnHoverEdge(point, QSizeF(m_panel->size()));
    // Only a change between on and off the edge counts, so moving along the edge does not restart
    // the delay. A pointer that arrives at 0 s and moves along the edge at 0.3 s still activates
    // the panel at 0.5 s; one that moves off at 0.3 s does not. After an activation m_onEdge stays
    // true, so the next one needs the pointer to leave the edge first.
    if (onEdge == m_onEdge)
        return;
    m_onEdge = onEdge;
    if (onEdge)
        m_scheduler.scheduleAfter(this, kMakeFrontKey, PanelFrameDrawing::kHoverDelay, [this] { m_activate(); });
    else
        m_scheduler.cancel(this, kMakeFrontKey);
}

void PanelEdgeHover::pointerLeft()
{
    // Clearing the flag lets the next move onto an edge count as a new arrival and start a full
    // delay.
    m_onEdge = false;
    m_scheduler.cancel(this, kMakeFrontKey);
}

bool PanelEdgeHover::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application, so events can still arrive when the panel is gone.
    if (!m_panel)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        // Moves come for objects all over the application, some of them not widgets. Only those
        // whose top-level window is the panel go on, so the panel must itself be a window. The
        // position goes through global coordinates, as the event's local ones belong to whichever
        // child was hit.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_panel)
            pointerAt(m_panel->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
    } else if (watched == m_panel && (event->type() == QEvent::Leave || event->type() == QEvent::Hide)) {
        // Hiding counts as leaving, so a pending activation cannot bring forward a panel that was
        // closed in the meantime.
        pointerLeft();
    }
    // The event is only observed: the base filter returns false, so it still reaches its receiver.
    return QObject::eventFilter(watched, event);
}
