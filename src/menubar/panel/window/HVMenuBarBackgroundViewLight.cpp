/*
 * Paints a two-tone backdrop whose shapes come from PanelFrameDrawing for the current size and
 * whose colours come from the shared colour manager at each paint. Nothing is cached, so a repaint
 * picks up a new size or new colours.
 */
#include "menubar/panel/window/HVMenuBarBackgroundViewLight.h"

#include "menubar/panel/window/PanelFrameDrawing.h"

#include "util/colours/HVColorManager.h"

#include <QPainter>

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
    // Antialiasing is needed for the filled paths only; without it the separator's edges stay
    // sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(recipe.separator, colors.bevelSeparatorOverOutOfFocusDark());
    PanelFrameDrawing::fillFromBottom(painter, recipe.shadow, RecipePaint::Shadow);
}
