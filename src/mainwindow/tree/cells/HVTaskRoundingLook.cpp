/*
 * Works out a rounding indicator's appearance from the codes, the style and the size, without
 * painting. The cases are tried in order: a collapsed width, a rounding descendant, a code without
 * a direction, then the full drawing. A code's hundreds choose the direction and its last two
 * digits the minutes.
 */
#include "mainwindow/tree/cells/HVTaskRoundingLook.h"

#include "util/colours/HVColorManager.h"

namespace {

enum class Kind { None, Up, Nearest, Down };

Kind kindOf(qint16 code)
{
    // For example 115 is Up with 15 minutes, while 0, -1 and 400 fall in no range and give None.
    if (code >= 100 && code <= 199)
        return Kind::Up;
    if (code >= 200 && code <= 299)
        return Kind::Nearest;
    if (code >= 300 && code <= 399)
        return Kind::Down;
    return Kind::None;
}

// The drawing's own coordinates have y upwards; the indicator's run downwards.
QPointF flipped(double x, double y, double height)
{
    // At height 24 a drawing y of 5.5 becomes 18.5.
    return QPointF(x, height - y);
}

const QColor kBlack(0, 0, 0);

} // namespace

QString HVTaskRoundingLook::toolTipFor(qint16 code, bool inherited)
{
    const Kind kind = kindOf(code);
    if (kind == Kind::None)
        return QString();
    const int minutes = code % 100;
    const char* verb = kind == Kind::Up ? "Round up" : kind == Kind::Nearest ? "Round" : "Round down";
    if (minutes < 2)
        return QStringLiteral("%1 to nearest minute").arg(QLatin1String(verb));
    // Code 215 gives "Round to nearest 15 minutes".
    QString text = QStringLiteral("%1 to nearest %2 minutes").arg(QLatin1String(verb)).arg(minutes);
    if (inherited)
        text += QStringLiteral("\n(setting inherited from parent task)");
    return text;
}

HVTaskRoundingLook HVTaskRoundingLook::look(qint16 properRounding, qint16 rounding, bool descendantTaskRounding,
                                            bool lightDrawing, QSizeF bounds)
{
    HVTaskRoundingLook look;
    // A fresh look has drawsNothing set and no tool tip, so returning it as it is means a blank
    // indicator.
    if (bounds.width() <= kCollapsedWidth)
        return look;
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QColor bevel = colors.bevelSeparatorOverOutOfFocusDark();
    const double h = bounds.height();
    // (1.5, 2.5, 20, 20) with the origin at the bottom left.
    look.frameRect = QRectF(1.5, h - 2.5 - 20, 20, 20);

    // Comes before the task's own code, so a rounding descendant shows the dashed frame alone,
    // with no chevron or minutes.
    if (descendantTaskRounding) {
        look.drawsNothing = false;
        look.toolTip = kDescendantRoundingToolTip;
        look.frame = Frame::Dashed;
        QColor color = bevel;
        if (lightDrawing)
            color.setAlphaF(0.8f);
        else
            color = HVColorManager::blend(bevel, 0.1, kBlack);
        look.frameColor = color;
        return look;
    }

    const Kind kind = kindOf(properRounding);
    if (kind == Kind::None)
        return look;
    look.drawsNothing = false;
    const int minutes = properRounding % 100;
    look.label = QString::number(minutes);
    // The label is centred in a rectangle starting at 0, so taking off 1 or 0.5 points moves it
    // left by half of that.
    const double labelWidth = bounds.width() - (look.label.size() == 1 ? 1.0 : 0.5);
    look.chevronColor = HVColorManager::blend(bevel, lightDrawing ? 0.075 : 0.30, kBlack);

    double labelY = 0;
    switch (kind) {
    case Kind::Up:
        // At height 24 the tip is at y 14.5 and the ends at 18.5: it points up, below the label.
        look.chevron = {flipped(7.5, 5.5, h), flipped(11.5, 9.5, h), flipped(15.5, 5.5, h)};
        labelY = 10;
        look.labelAttributes = lightDrawing ? colors.dataSelectionRoundingLightFontAttrs()
                                            : colors.dataSelectionRoundingDarkFontAttrs();
        break;
    case Kind::Nearest:
        labelY = 7;
        look.labelAttributes = lightDrawing ? colors.dataSelectionRoundingLargeLightFontAttrs()
                                            : colors.dataSelectionRoundingLargeDarkFontAttrs();
        break;
    case Kind::Down:
        look.chevron = {flipped(7.5, 19.5, h), flipped(11.5, 15.5, h), flipped(15.5, 19.5, h)};
        labelY = 4;
        look.labelAttributes = lightDrawing ? colors.dataSelectionRoundingLightFontAttrs()
                                            : colors.dataSelectionRoundingDarkFontAttrs();
        break;
    case Kind::None:
        break;
    }
    // labelY is the label's bottom edge measured upwards: at height 24, Up's 10 puts the top at 2
    // and Down's 4 puts it at 8.
    look.labelRect = QRectF(0, h - labelY - 12, labelWidth, 12);

    // With rounding -1 and properRounding 215 the label reads 15, no frame is set and the tool tip
    // carries the inherited note.
    const bool ownSetting = rounding >= 100;
    look.toolTip = toolTipFor(properRounding, !ownSetting);
    if (ownSetting) {
        look.frame = Frame::Solid;
        QColor color = bevel;
        color.setAlphaF(lightDrawing ? 0.8f : 0.9f);
        look.frameColor = color;
    }
    return look;
}
