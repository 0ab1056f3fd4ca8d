/*
 * Draws a strip with one check box and its label, and lets its height decide whether they can be
 * used. Each resize works out again whether mouse events pass through, where the controls sit and
 * whether they show. The stored default is read once, in the constructor; a click leaves as a
 * signal, and this class does not write the new choice back.
 */
#include "mainwindow/tree/HVDataSelectionSettingsView.h"

#include "mainwindow/chrome/titlebar/HVTitleBarCheckBoxTextField.h"

#include "controls/drawing/RecipeRenderer.h"
#include "platform/UserDefaults.h"
#include "util/colours/HVColorManager.h"

#include <QCheckBox>
#include <QPainter>

HVDataSelectionSettingsView::HVDataSelectionSettingsView(QWidget* parent, UserDefaults* defaults)
    : QWidget(parent), m_checkBox(new QCheckBox(this)),
      m_label(new HVTitleBarCheckBoxTextField(QStringLiteral("Show rounding"), this))
{
    UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
    m_checkBox->setChecked(!store.boolForKey(kHideRoundingKey));
    m_checkBox->setAccessibleName(QStringLiteral("Show rounding"));
    m_label->setCheckBox(m_checkBox);
    m_label->setFont(HVColorManager::uiFont(11));
    // Unlike toggled, clicked is not emitted by setChecked, so setting the box from code sends no
    // signal.
    connect(m_checkBox, &QCheckBox::clicked, this, &HVDataSelectionSettingsView::showRoundingToggled);
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesClicks());
}

void HVDataSelectionSettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesClicks());
    // The controls sit in the part the open strip adds above the bar.
    const int band = height() - kClosedHeight;
    // At 65 points the band is 28 and the box runs from 28 / 2 - 8 + 2 = 8 to 26. At 37 the band
    // is 0, and std::max gives 2 instead of -6.
    m_checkBox->setGeometry(10, std::max(0, band / 2 - 8) + 2, 18, 18);
    m_label->setGeometry(32, std::max(0, band / 2 - 8) + 2, std::max(0, width() - 40), 18);
    m_checkBox->setVisible(takesClicks());
    m_label->setVisible(takesClicks());
}

void HVDataSelectionSettingsView::paintEvent(QPaintEvent*)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const double w = width();
    const double h = height();
    QColor light = colors.bevelSeparatorLight();
    light.setAlphaF(0.055f);
    QColor medium = colors.bevelSeparatorMedium();
    medium.setAlphaF(0.1f);
    // Drawn with y upwards from the bottom edge.
    RecipeList pieces;
    pieces.setOrigin(RecipeOrigin::BottomLeft);
    // The panel comes first because the lines at h - 4 and h - 3 lie over it. At a height of 65 it
    // covers 35 to 63 from the bottom; at 37 its height is 0.
    pieces.fill(calibratedWhite(0.9, 0.96f), QRectF(0, 35, w - 1, h - 37));
    pieces.fill(calibratedWhite(0.95), QRectF(0, h - 4, w - 1, 1));
    pieces.fill(calibratedWhite(0.61), QRectF(0, h - 3, w - 1, 1));
    pieces.fill(light, QRectF(0, h - 1, w - 1, 1));
    pieces.fill(medium, QRectF(0, h - 2, w - 1, 1));
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, pieces, size());
}
