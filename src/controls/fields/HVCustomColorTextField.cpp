/*
 * Colours a label by looking up a name in a fixed table of colour manager getters. setColorName()
 * goes through colorNamed(), which signals an unknown name with an invalid colour, and writes a
 * valid result into the label's palette.
 */
#include "controls/fields/HVCustomColorTextField.h"

#include "util/colours/HVColorManager.h"

#include <QHash>

#include <functional>

namespace {

using Getter = const QColor& (HVColorManager::*)() const;

// The table is built once, on the first call, and holds member pointers rather than colours, so
// each lookup asks the manager afresh. A new colour needs an entry here before it can be named.
const QHash<QString, Getter>& colorProperties()
{
    static const QHash<QString, Getter> properties = {
        {QStringLiteral("menuBarBackground"), &HVColorManager::menuBarBackground},
        {QStringLiteral("darkText"), &HVColorManager::darkText},
        {QStringLiteral("lightText"), &HVColorManager::lightText},
        {QStringLiteral("datePickerSelectionDark"), &HVColorManager::datePickerSelectionDark},
        {QStringLiteral("datePickerSelectionLight"), &HVColorManager::datePickerSelectionLight},
        {QStringLiteral("outOfFocusTint"), &HVColorManager::outOfFocusTint},
        {QStringLiteral("outOfFocusColor"), &HVColorManager::outOfFocusColor},
        {QStringLiteral("bevelSeparatorDark"), &HVColorManager::bevelSeparatorDark},
        {QStringLiteral("bevelSeparatorMedium"), &HVColorManager::bevelSeparatorMedium},
        {QStringLiteral("bevelSeparatorLight"), &HVColorManager::bevelSeparatorLight},
        {QStringLiteral("bevelSeparatorOverOutOfFocusDark"), &HVColorManager::bevelSeparatorOverOutOfFocusDark},
        {QStringLiteral("separatorOverOutOfFocusLight"), &HVColorManager::separatorOverOutOfFocusLight},
        {QStringLiteral("bottomContentBorderSeparatorDark"), &HVColorManager::bottomContentBorderSeparatorDark},
        {QStringLiteral("dataSelectionTier1Color"), &HVColorManager::dataSelectionTier1Color},
        {QStringLiteral("dataSelectionTier2Color"), &HVColorManager::dataSelectionTier2Color},
        {QStringLiteral("dataSelectionTier3Color"), &HVColorManager::dataSelectionTier3Color},
        {QStringLiteral("mainWindowBackgroundColor"), &HVColorManager::mainWindowBackgroundColor},
        {QStringLiteral("lightStatusbarLine"), &HVColorManager::lightStatusbarLine},
        {QStringLiteral("noteBackgroundColor"), &HVColorManager::noteBackgroundColor},
        {QStringLiteral("regularDataDisplayTextColor"), &HVColorManager::regularDataDisplayTextColor},
    };
    return properties;
}

} // namespace

HVCustomColorTextField::HVCustomColorTextField(QWidget* parent) : QLabel(parent)
{
}

QColor HVCustomColorTextField::colorNamed(const QString& name)
{
    // The match is exact, including case: "DarkText" does not find "darkText".
    const auto it = colorProperties().constFind(name);
    if (it == colorProperties().constEnd())
        return QColor();
    // The getter returns a reference, but the caller receives a copy of the colour.
    return std::invoke(it.value(), HVColorManager::sharedColorManager());
}

void HVCustomColorTextField::setColorName(const QString& name)
{
    // The name is kept even when it is unknown, so colorName() can differ from the colour shown,
    // which then stays that of the last valid name.
    m_colorName = name;
    const QColor color = colorNamed(name);
    if (!color.isValid())
        return;
    QPalette pal = palette();
    // The palette holds a copy of the colour, so a later change in the manager shows only after
    // another setColorName().
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}
