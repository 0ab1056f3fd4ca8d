#include "datepicker/monthlist/HVDatePickerTableRowView.h"

#include "datepicker/monthlist/MonthRowBackground.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVDatePickerTableRowView::HVDatePickerTableRowView(QWidget* parent) : QWidget(parent) {}

void HVDatePickerTableRowView::setSettings(const MonthRowSettings& settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    update();
}

void HVDatePickerTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, MonthRowBackground::recipe(m_settings, width(), height()), size());
}
