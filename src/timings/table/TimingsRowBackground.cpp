/*
 * Turns a row's state into a list of drawing steps without painting anything itself. The steps are
 * layered in the order they are added: heading, selection band, then the highlight over that band.
 * Both geometry helpers take the gutter layout when the scroll view is more than 6 points wider
 * than the row.
 */
#include "timings/table/TimingsRowBackground.h"

#include "util/colours/HVColorManager.h"

#include <QFontMetricsF>

#include <cmath>

// With w 1000 the heading starts at 132 when s is 1000, and at 140 when s is 1020.
double TimingsRowBackground::headingX(double w, double s)
{
    if (w <= 743)
        return 4;
    if (s > w + 6)
        return std::floor((w + 8 - 740) / 2 - 4) + 10;
    return std::round((w - 740) / 2) + 2;
}

// With w 1000 the band is 733 wide from x 133 when s is 1000, and 730 wide from x 141 when s is
// 1020.
QRectF TimingsRowBackground::selectionBand(double w, double s, double offset)
{
    if (s > w + 6) {
        if (w > 740) {
            const double margin = std::floor((w - 740) / 2);
            return QRectF(margin + 11, offset, w - 2 * margin - 10, kBandHeight);
        }
        return QRectF(5, offset, w - 6, kBandHeight);
    }
    if (w > 740)
        return QRectF(std::floor((w - 740) / 2) + 3, offset, 733, kBandHeight);
    return QRectF(5, offset, w - 13, kBandHeight);
}

RecipeList TimingsRowBackground::recipe(const TimingsRowBackgroundInput& in)
{
    RecipeList list;
    const double offset = in.firstOfDay ? 25 : 2;
    if (in.firstOfDay) {
        const HVColorManager& colors = HVColorManager::sharedColorManager();
        const double x = headingX(in.w, in.s);
        list.gradient(colors.dataDisplayFadingLine(), QRectF(x, 20, 340, 1), 0);
        const TextAttributes& attributes = colors.regularDataDisplayTextDictionary();
        // The text's top at y 5: its line box stands on 5 + its height.
        const double lineHeight = QFontMetricsF(attributes.font()).height();
        list.text(in.dayText, QPointF(x + 1, 5 + lineHeight), attributes);
    }
    if (!in.selected)
        return list;
    const QRectF band = selectionBand(in.w, in.s, offset);
    list.fill(selectionColor(), band, kBandRadius).smooth = true;
    // A highlight needs a selected timing row, a code from 1 to 4 and a frame for the control;
    // otherwise the selection band stands alone.
    if (!in.timingRow || in.highlight < 1 || in.highlight > 4 || in.highlightedControl.isNull())
        return list;
    // The whole band is filled again but clipped to the control's columns, so the highlight keeps
    // the band's rounded corners. The clip must be ended, or it would apply to later steps.
    if (in.highlight == 4) {
        const QRectF clip = in.highlightedControl.translated(7, 0);
        list.add(DrawingPrimitive::clip(QRectF(clip.x(), band.y(), clip.width(), band.height())));
        list.fill(highlightColor(), band, kBandRadius).smooth = true;
        list.add(DrawingPrimitive::endClip());
    } else {
        list.fill(highlightColor(),
                  QRectF(in.highlightedControl.x() + 1, offset, std::floor(in.highlightedControl.width()) - 2,
                         kBandHeight));
    }
    return list;
}
