/*
 * Keeps a month row's background as a cached drawing, which a change of settings empties and the
 * paint event fills again through the recipe renderer.
 */
#include "datepicker/monthlist/HVDatePickerTableRowView.h"

#include "datepicker/monthlist/MonthRowBackground.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPaintEvent>
#include <QPainter>

HVDatePickerTableRowView::HVDatePickerTableRowView(QWidget* parent) : QWidget(parent) {}

void HVDatePickerTableRowView::setSettings(const MonthRowSettings& settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    // The paint call passes the cache the size and pixel ratio but nothing of the settings, so a
    // change has to empty it here.
    m_drawn.clear();
    update();
}

void HVDatePickerTableRowView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    m_drawn.paint(painter, QPoint(0, 0), size(), devicePixelRatioF(), 0, [this](QPainter& painter) {
        RecipeRenderer::shared().render(painter, MonthRowBackground::recipe(m_settings, width(), height()), size());
    });
}
