// The colours, gradients, paths, fonts and text attributes that the custom views draw
// with: one shared instance, built once (safely from any thread) and read-only afterwards,
// so that worker threads (the charts) may read it too.
//
// Font sizes are given as the views' design sizes, in device-independent pixels;
// uiFont() turns them into Qt point sizes (at Qt's standard 96 dpi).
#pragma once

#include "util/RotationAnimation.h"
#include "util/text/TextAttributes.h"

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QPainterPath>
#include <QString>

// Holds every shared drawing value as a private field with a const getter, filled once by the
// constructor. Callers take the instance from sharedColorManager and read from it; the font
// functions and blend are static and need no instance. A new value needs three things: a field, a
// getter and an assignment in the constructor, since a field left out there keeps its default,
// which for a QColor is an invalid colour.
class HVColorManager
{
public:
    // The reference stays valid until the process ends, so a view may keep it, or a reference from
    // one of the getters, without owning anything.
    static const HVColorManager& sharedColorManager();

    // The desktop's user-interface font at a design size.
    static QFont uiFont(double size, QFont::Weight weight = QFont::Normal);
    // The bundled font that draws the path separators (U+276F, U+232A, U+203A).
    static QString hvFontFamily();
    // Takes its family from hvFontFamily, so the first call may load the font file; the size is
    // converted as in uiFont.
    static QFont hvFont(double size);

    const QColor& menuBarBackground() const { return m_menuBarBackground; }
    const QColor& darkText() const { return m_darkText; }
    const QColor& lightText() const { return m_lightText; }
    const QColor& datePickerSelectionDark() const { return m_datePickerSelectionDark; }
    const QColor& datePickerSelectionLight() const { return m_datePickerSelectionLight; }
    // The three paths have fixed coordinates, y from 10 to 26, and do not adapt to a view's size;
    // a caller moves its painter to place them.
    const QPainterPath& datePickerSelectionRoundedRectLeft() const { return m_datePickerSelectionRoundedRectLeft; }
    const QPainterPath& datePickerSelectionRoundedRectRight() const { return m_datePickerSelectionRoundedRectRight; }
    const QPainterPath& datePickerSelectionRoundedRect() const { return m_datePickerSelectionRoundedRect; }
    const TextAttributes& datePickerFontAttrsDark() const { return m_datePickerFontAttrsDark; }
    const TextAttributes& datePickerFontAttrsLight() const { return m_datePickerFontAttrsLight; }
    // The tint is translucent (alpha 0.15) and goes over content that is already drawn, while
    // outOfFocusColor is opaque and covers it.
    const QColor& outOfFocusTint() const { return m_outOfFocusTint; }
    const QColor& outOfFocusColor() const { return m_outOfFocusColor; }
    // These three are translucent, with alphas 0.47, 0.23 and 0.19, so the result depends on what
    // lies beneath. The two OverOutOfFocus colours below are opaque.
    const QColor& bevelSeparatorDark() const { return m_bevelSeparatorDark; }
    const QColor& bevelSeparatorMedium() const { return m_bevelSeparatorMedium; }
    const QColor& bevelSeparatorLight() const { return m_bevelSeparatorLight; }
    const QColor& bevelSeparatorOverOutOfFocusDark() const { return m_bevelSeparatorOverOutOfFocusDark; }
    const QColor& separatorOverOutOfFocusLight() const { return m_separatorOverOutOfFocusLight; }
    // Only stops, with locations from 0 to 1: the caller sets them on a gradient of its own, whose
    // geometry decides the direction and length of the fade.
    const QGradientStops& bevelSaperatorOverOutOfFocus() const { return m_bevelSaperatorOverOutOfFocus; }
    // Same colour as the stops above, but weaker: alpha starts at 0.115 instead of 0.2. Both reach
    // 0 at the end.
    const QGradientStops& minimalShadow() const { return m_minimalShadow; }
    const QColor& bottomContentBorderSeparatorDark() const { return m_bottomContentBorderSeparatorDark; }
    // Tier 1 has the same components as mainWindowBackgroundColor, so it cannot be told apart on
    // that background; tiers 2 and 3 are each darker than the one before.
    const QColor& dataSelectionTier1Color() const { return m_dataSelectionTier1Color; }
    const QColor& dataSelectionTier2Color() const { return m_dataSelectionTier2Color; }
    const QColor& dataSelectionTier3Color() const { return m_dataSelectionTier3Color; }
    const QColor& mainWindowBackgroundColor() const { return m_mainWindowBackgroundColor; }
    // Solid over the first half, then fading to nothing at the end, unlike the next three, which
    // are transparent at both ends.
    const QGradientStops& dataDisplayFadingLine() const { return m_dataDisplayFadingLine; }
    const QGradientStops& popoverFadingLine() const { return m_popoverFadingLine; }
    // The dark and light lines share their stops and differ only in grey level, 0.7555 against
    // 0.96, so drawn side by side they fade together.
    const QGradientStops& preferencesFadingLineDark() const { return m_preferencesFadingLineDark; }
    const QGradientStops& preferencesFadingLineLight() const { return m_preferencesFadingLineLight; }
    const QColor& lightStatusbarLine() const { return m_lightStatusbarLine; }
    const QColor& noteBackgroundColor() const { return m_noteBackgroundColor; }
    // A copy: the caller sets its own angles before running it.
    RotationAnimation rotateAnimation() const { return m_rotateAnimation; }
    // Carries no paragraph style; the centred variant below has the same font and colour, and adds
    // alignment and tighter lines.
    const TextAttributes& regularDataDisplayTextDictionary() const { return m_regularDataDisplayTextDictionary; }
    const TextAttributes& regularDataDisplayTextCenterAlignedDictionary() const { return m_regularDataDisplayTextCenterAlignedDictionary; }
    // This colour and the font below equal those inside regularDataDisplayTextDictionary, for code
    // that sets them one by one. The constructor sets each separately, so a change of size has to
    // be made in every place.
    const QColor& regularDataDisplayTextColor() const { return m_regularDataDisplayTextColor; }
    const QFont& regularDataDisplayTextFont() const { return m_regularDataDisplayTextFont; }
    const TextAttributes& smallDataDisplayTextDictionary() const { return m_smallDataDisplayTextDictionary; }
    const TextAttributes& taskPopupFontAttrs() const { return m_taskPopupFontAttrs; }
    const TextAttributes& statusBarFontAttrs() const { return m_statusBarFontAttrs; }
    const TextAttributes& noteFontAttrs() const { return m_noteFontAttrs; }
    const TextAttributes& popoverTaskFontAttrs() const { return m_popoverTaskFontAttrs; }
    const TextAttributes& mousePointerLabelFontAttrs() const { return m_mousePointerLabelFontAttrs; }
    const TextAttributes& searchFieldPlaceholder() const { return m_searchFieldPlaceholder; }
    // Light and dark describe the text itself: the dark variants are mixed further towards black.
    // The large variants differ only in size, 10 instead of 9.
    const TextAttributes& dataSelectionRoundingLightFontAttrs() const { return m_dataSelectionRoundingLightFontAttrs; }
    const TextAttributes& dataSelectionRoundingDarkFontAttrs() const { return m_dataSelectionRoundingDarkFontAttrs; }
    const TextAttributes& dataSelectionRoundingLargeLightFontAttrs() const { return m_dataSelectionRoundingLargeLightFontAttrs; }
    const TextAttributes& dataSelectionRoundingLargeDarkFontAttrs() const { return m_dataSelectionRoundingLargeDarkFontAttrs; }

    // The colour `fraction` of the way from `base` to `other` (each component and alpha).
    static QColor blend(const QColor& base, double fraction, const QColor& other);

    // Without copies, a caller that forgets the & when storing the shared instance gets a compile
    // error instead of a second set of values.
    HVColorManager(const HVColorManager&) = delete;
    HVColorManager& operator=(const HVColorManager&) = delete;

private:
    // Private, so that sharedColorManager stays the only place that creates an instance.
    HVColorManager();

    // The fields are not const because the constructor assigns them in its body; they are
    // protected by the const reference that callers receive. There is no lock, so a method that
    // changed a field later would race with the worker threads.
    QColor m_menuBarBackground;
    QColor m_darkText;
    QColor m_lightText;
    QColor m_datePickerSelectionDark;
    QColor m_datePickerSelectionLight;
    QPainterPath m_datePickerSelectionRoundedRectLeft;
    QPainterPath m_datePickerSelectionRoundedRectRight;
    QPainterPath m_datePickerSelectionRoundedRect;
    TextAttributes m_datePickerFontAttrsDark;
    TextAttributes m_datePickerFontAttrsLight;
    QColor m_outOfFocusTint;
    QColor m_outOfFocusColor;
    QColor m_bevelSeparatorDark;
    QColor m_bevelSeparatorMedium;
    QColor m_bevelSeparatorLight;
    // Also the base of the four rounding text attributes, so changing it changes their colours as
    // well.
    QColor m_bevelSeparatorOverOutOfFocusDark;
    QColor m_separatorOverOutOfFocusLight;
    QGradientStops m_bevelSaperatorOverOutOfFocus;
    QGradientStops m_minimalShadow;
    QColor m_bottomContentBorderSeparatorDark;
    QColor m_dataSelectionTier1Color;
    QColor m_dataSelectionTier2Color;
    QColor m_dataSelectionTier3Color;
    QColor m_mainWindowBackgroundColor;
    QGradientStops m_dataDisplayFadingLine;
    QGradientStops m_popoverFadingLine;
    QGradientStops m_preferencesFadingLineDark;
    QGradientStops m_preferencesFadingLineLight;
    QColor m_lightStatusbarLine;
    QColor m_noteBackgroundColor;
    // A template that is never run itself; each caller gets its own copy and can alter it freely.
    RotationAnimation m_rotateAnimation;
    TextAttributes m_regularDataDisplayTextDictionary;
    TextAttributes m_regularDataDisplayTextCenterAlignedDictionary;
    QColor m_regularDataDisplayTextColor;
    QFont m_regularDataDisplayTextFont;
    TextAttributes m_smallDataDisplayTextDictionary;
    TextAttributes m_taskPopupFontAttrs;
    TextAttributes m_statusBarFontAttrs;
    TextAttributes m_noteFontAttrs;
    TextAttributes m_popoverTaskFontAttrs;
    TextAttributes m_mousePointerLabelFontAttrs;
    TextAttributes m_searchFieldPlaceholder;
    TextAttributes m_dataSelectionRoundingLightFontAttrs;
    TextAttributes m_dataSelectionRoundingDarkFontAttrs;
    TextAttributes m_dataSelectionRoundingLargeLightFontAttrs;
    TextAttributes m_dataSelectionRoundingLargeDarkFontAttrs;
};
