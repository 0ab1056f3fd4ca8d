/*
 * Paints the date picker column's background from a recipe, through a kept drawing that spares
 * repeated rendering while the list scrolls. The right shadow follows the data display: its state
 * is read once at construction, and notifications then switch it.
 */
#include "datepicker/frame/HVDatePickerContainerView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/drawing/RecipeRenderer.h"
#include "util/colours/HVColorManager.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

HVDatePickerContainerView::HVDatePickerContainerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The notifications report only later changes, so the starting state has to come from the
    // stored setting.
    m_drawRightVerticalShadow = !UserDefaults::standard().boolForKey(QStringLiteral("HVDataDisplayHidden"));
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainWindowNotifications::HideDataDisplay, nullptr,
                       [this](const auto&) { setDrawRightVerticalShadow(false); });
    center.addObserver(this, MainWindowNotifications::ShowDataDisplay, nullptr,
                       [this](const auto&) { setDrawRightVerticalShadow(true); });
}

void HVDatePickerContainerView::setUnderlay(const QColor& colour)
{
    m_drawn.setUnderlay(colour);
    // Qt does not clear the background of an opaque-painting widget, so the attribute must follow
    // the underlay at each change.
    setAttribute(Qt::WA_OpaquePaintEvent, m_drawn.isOpaque());
    update();
}

void HVDatePickerContainerView::setDrawRightVerticalShadow(bool draw)
{
    m_drawRightVerticalShadow = draw;
    update();
}

RecipeList HVDatePickerContainerView::recipe(double W, double H, bool rightShadow)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    RecipeList list;
    list.setOrigin(RecipeOrigin::BottomLeft);
    list.fill(colors.outOfFocusTint(), QRectF(45, 0, W - 45, H));
    QPainterPath dashes;
    // Dashes are 3 long with gaps of 2, the last cut at the edge: H = 12 gives 0 to 3, 5 to 8 and
    // 10 to 12. At x = 15.5 a stroke of width 1 covers exactly one pixel column.
    for (double y = 0; y < H; y += 5) {
        dashes.moveTo(15.5, y);
        dashes.lineTo(15.5, std::min(y + 3, H));
    }
    list.strokePath(colors.separatorOverOutOfFocusLight(), dashes, 1);
    list.fill(colors.bevelSeparatorMedium(), QRectF(45, 0, 239, 1));
    list.fill(colors.bevelSeparatorMedium(), QRectF(45, H - 1, 239, 1));
    // The light lines lie just inside the medium ones and stop one pixel sooner, at x = 283.
    list.fill(colors.bevelSeparatorLight(), QRectF(45, 1, 238, 1));
    list.fill(colors.bevelSeparatorLight(), QRectF(45, H - 2, 238, 1));
    if (rightShadow)
        list.add(DrawingPrimitive::gradient(RecipePaint::Bevel, QRectF(279, 0, 5, H), 180));
    list.add(DrawingPrimitive::gradient(RecipePaint::Bevel, QRectF(45, 0, 5, H), 0));
    // The dark borders stand just outside the column's 45 to 284, so neither bevel overlaps them.
    list.fill(colors.bevelSeparatorDark(), QRectF(284, 0, 1, H));
    list.fill(colors.bevelSeparatorDark(), QRectF(44, 0, 1, H));
    return list;
}

void HVDatePickerContainerView::paintEvent(QPaintEvent* event)
{
    // The list's rows are not opaque: every scroll step repaints the column under the rows it
    // moved, which is then a copy of the kept drawing.
    QPainter painter(this);
    painter.setClipRect(event->rect());
    // The shadow flag goes along with size and pixel ratio because the recipe's result depends on
    // it.
    m_drawn.paint(painter, QPoint(0, 0), size(), devicePixelRatioF(), quint64(m_drawRightVerticalShadow),
                  [this](QPainter& painter) {
                      RecipeRenderer::shared().render(painter, recipe(width(), height(), m_drawRightVerticalShadow),
                                                      size());
                  });
}
