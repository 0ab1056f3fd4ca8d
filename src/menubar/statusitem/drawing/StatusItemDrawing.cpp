/*
 * Describes the status item as a list of drawing operations, which StatusItemPicture::paint later
 * hands to the shared renderer. `drawingPass` is the entry that changes the model: it sets the
 * highlight, has `picture` build the list from the model, then passes on the text attributes and
 * notes the drawn time. `picture` itself only reads, so it can be called without those effects.
 * `trayPicture` is a separate path that makes a square icon and chooses its own images and fonts.
 * Operations are painted in list order, so later ones cover earlier ones.
 */
#include "menubar/statusitem/drawing/StatusItemDrawing.h"

#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/drawing/StatusItemArtwork.h"
#include "menubar/statusitem/drawing/StatusItemSecondsCounter.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "controls/drawing/RecipeRenderer.h"

#include <cmath>

void StatusItemPicture::paint(QPainter& painter) const
{
    RecipeRenderer::shared().render(painter, ops, bounds);
}

namespace StatusItemDrawing {

// Callers pass 90 or −90, which run the same two colours in opposite directions; that sets the
// icon's and the time's fields off from the background.
DrawingPrimitive fillGradient(const QRectF& rect, int angle)
{
    static const QGradientStop stops[] = {{0, StatusItemAppearance::fillGradientStart()},
                                          {1, StatusItemAppearance::fillGradientEnd()}};
    return DrawingPrimitive::gradient(RecipeStops(stops), rect, angle).smoothed();
}

namespace {

// Everything the item draws is smooth (fractional rects, curves, texts).
void image(RecipeList& ops, const QString& name, const QRectF& rect)
{
    // The name is not checked here: the artwork's paint function ignores an empty or unknown one,
    // so a missing image leaves a gap and no error.
    ops.artworkImage(&StatusItemArtwork::paint, name, rect).smooth = true;
}

void text(RecipeList& ops, const QString& string, QPointF point, const TextAttributes& attributes)
{
    ops.text(string, point, attributes).smooth = true;
}

void gradient(RecipeList& ops, const QRectF& rect, int angle)
{
    ops.add(fillGradient(rect, angle));
}

void fill(RecipeList& ops, const QRectF& rect, const QColor& colour)
{
    ops.fill(colour, rect).smooth = true;
}

QString badgeText(quint64 count)
{
    // 9 gives "9"; from 10 on the text is `kManyTimers`. `badge` tests the same limit to choose
    // the position, so the two must change together.
    return count < 10 ? QString::number(count) : kManyTimers;
}

// The count at `digitPoint` below ten, else the "+" at `plusPoint`.
void badge(RecipeList& ops, quint64 count, QPointF digitPoint, QPointF plusPoint,
           const TextAttributes& attributes)
{
    text(ops, badgeText(count), count < 10 ? digitPoint : plusPoint, attributes);
}

} // namespace

// `highlighted` is a parameter and not read from the model, so either state can be drawn without
// touching the model.
StatusItemPicture picture(const StatusItemModel& m, double width, bool highlighted)
{
    StatusItemPicture p;
    p.design = m.design();
    p.bounds = QSizeF(width, kBarHeight);
    p.highlighted = highlighted;
    p.darkMode = m.isDarkMode();
    const StatusItemImages& img = m.images();
    const StatusItemFonts& f = m.fonts();
    const bool running = m.currentSelectedTaskIsRunning();
    const quint64 count = m.numberOfRunningTimings();
    // The badge and the pointer exclude each other. This also protects the ring's name, which
    // `images` does not set for the plain designs while the animation is on.
    const bool hasBadge = count >= 2 && !m.animatePointer();
    // A dark bar gets no highlight fill and keeps its ordinary images.
    const bool lightHighlight = highlighted && !m.isDarkMode();

    // 2. The highlight.
    if (lightHighlight)
        fill(p.ops, QRectF(QPointF(0, 0), p.bounds), StatusItemAppearance::highlightColour());

    // 4. The icon alone.
    if (p.design == StatusItemDesign::IconOnly) {
        // The glyph fills the middle 15 points of this 23-point box, so it covers x 6 to 21 and y
        // 3 to 18 of the item.
        const QRectF iconRect(2, -1, 23, 23);
        if (hasBadge) {
            image(p.ops,
                  lightHighlight ? (running ? img.lightCircleImage : img.lightImage)
                                 : (running ? img.circleImage : img.image),
                  iconRect);
            badge(p.ops, count, QPointF(10, 4), QPointF(8, 4),
                  lightHighlight ? f.lightTextAttrs : f.textSmallAttrs);
        } else {
            image(p.ops,
                  lightHighlight ? (running ? img.lightAlternateImage : img.lightImage)
                                 : (running ? img.alternateImage : img.image),
                  iconRect);
        }
        return p;
    }

    const double w = width;
    const double tx = m.timeXOrigin();
    if (p.design == StatusItemDesign::Coloured) {
        // 5. The background.
        const QRectF r(3, 3, w - 6, 16);
        // Everything up to the matching endClip is cut to the rounded background, which lets the
        // fills below overshoot its edges. Without the endClip, the icon and texts would be
        // clipped too.
        p.ops.add(DrawingPrimitive::clip(r, 2.5).smoothed());
        gradient(p.ops, r, 90);
        // The time gets a field of its own only beside a name. The comparison relies on the order
        // of the HVStatusIconDuration values.
        if (m.showTaskName() && m.showTime() && m.statusIconDuration() >= HVStatusIconDuration::AllTasksToday) {
            // Rounded so that the one-point divider falls on whole points: a time at 60.4 gives
            // 60, with the divider from 57 to 58 and the gradient from 58. The gradient runs past
            // the right edge, where the clip cuts it.
            const double t = std::round(tx);
            gradient(p.ops, QRectF(t - 2, r.y() + 1, w - tx, 14), -90);
            fill(p.ops, QRectF(t - 3, 4, 1, 15), Qt::black);
        }
        gradient(p.ops, QRectF(0, r.y() + 1, 22, 14), -90);
        fill(p.ops, QRectF(22, 4, 1, 15), Qt::black);
        // Drawn after the fills so that they do not cover the border, and before endClip so that
        // it stays within the rounded shape.
        p.ops.add(DrawingPrimitive::stroke(Qt::black, r, 2.5, 2.0).smoothed());
        p.ops.add(DrawingPrimitive::endClip());
        // 6. The icon.
        const QRectF iconRect(5.5, 3.5, 15, 15);
        // With a badge the ring is used whether or not the selected task is the one running.
        if (hasBadge) {
            image(p.ops, img.circleImage, iconRect);
            badge(p.ops, count, QPointF(10, 6), QPointF(8.5, 6), f.lightTextSmallAttrs);
        } else {
            image(p.ops, running ? img.alternateImage : img.image, iconRect);
        }
    } else {
        // 7. The icon of the plain design.
        const bool lightVariants = m.isSimpleStatusItem() && lightHighlight;
        const QRectF iconRect(2, -1, 23, 23);
        if (hasBadge) {
            image(p.ops, img.circleImage, iconRect);
            badge(p.ops, count, QPointF(10, 4), QPointF(8, 4), f.textSmallAttrs);
        } else {
            image(p.ops,
                  lightVariants ? (running ? img.lightAlternateImage : img.lightImage)
                                : (running ? img.alternateImage : img.image),
                  iconRect);
        }
    }

    // 8. The text attributes.
    const bool darkTexts = m.isSimpleStatusItem() && !m.isDarkMode() && !highlighted;
    // Dark texts need a light ground: the simple design, a light bar and no highlight. The
    // coloured design therefore takes the light ones, over its own dark gradient.
    const TextAttributes& t = darkTexts ? f.textAttrs : f.lightTextAttrs;
    const TextAttributes& mono = darkTexts ? f.textMonospaceAttrs : f.lightTextMonospaceAttrs;
    const bool coloured = p.design == StatusItemDesign::Coloured;

    // 9. The name.
    if (m.showTaskName())
        text(p.ops, m.displayedTaskName(), QPointF(coloured ? 25 : 27, 4), t);

    // 10. The time.
    if (m.showTime()) {
        const std::optional<QString> time = m.time();
        if (coloured) {
            if (!time) {
                // The fallback is the name's text attributes, so the dashes are drawn even if the
                // fonts hold none for them.
                const TextAttributes dash = f.lightDashAttrs.value_or(t);
                text(p.ops, kHeavyDash, QPointF(tx + 2.8, 5), dash);
                text(p.ops, kHeavyDash, QPointF(tx + 17.8, 5), dash);
            } else {
                text(p.ops, *time, QPointF(tx, 4), mono);
            }
        } else if (!time) {
            // Stands for a missing time as "- h - m", placed piece by piece at fixed offsets from
            // the time's origin.
            text(p.ops, QStringLiteral("-"), QPointF(tx + 3, 4), t);
            text(p.ops, QStringLiteral("h"), QPointF(tx + 8.5, 4), t);
            text(p.ops, QStringLiteral("-"), QPointF(tx + 19, 4), t);
            text(p.ops, QStringLiteral("m"), QPointF(tx + 24.8, 4), t);
        } else if (!m.secondsView() || m.secondsView()->isHidden()) {
            // While the seconds counter is visible it shows the duration itself, so the plain
            // design leaves its time out. The counter may be absent, hence the null test before
            // isHidden().
            text(p.ops, *time, QPointF(tx + 2, 4), mono);
        }
    }
    return p;
}

// The order matters: the highlight is set first because the picture and the text colours depend on
// it, and noteTimeDrawn comes after the picture, which thus shows the time as it was before the
// note.
StatusItemPicture drawingPass(StatusItemModel& model, double width)
{
    // 1. The highlight follows the panel.
    model.setHighlighted(model.wantsHighlight());
    StatusItemPicture p = picture(model, width, model.isHighlighted());
    if (p.design != StatusItemDesign::IconOnly) {
        // 8. The counter follows the monospaced attributes in use.
        const bool darkTexts = model.isSimpleStatusItem() && !model.isDarkMode() && !model.isHighlighted();
        // Uses the same rule as `picture` does for its texts; if the two differ, the counter's
        // digits no longer match the rest of the item.
        model.setMonospaceText(darkTexts ? model.fonts().textMonospaceAttrs : model.fonts().lightTextMonospaceAttrs);
        // 11. A time stopped in the past shows two seconds more.
        if (model.showTime() && model.time())
            model.noteTimeDrawn();
    }
    return p;
}

StatusItemPicture trayPicture(const StatusItemModel& m, double side)
{
    StatusItemPicture p;
    p.design = StatusItemDesign::IconOnly;
    p.bounds = QSizeF(side, side);
    p.darkMode = m.isDarkMode();
    // Computed here and not taken from the model, whose images may be for another design or for
    // the animation. With the animation off, `circleImage` is always set.
    const StatusItemImages img = StatusItemAppearance::images(StatusItemDesign::IconOnly, false, m.isDarkMode());
    const StatusItemFonts f = StatusItemAppearance::fonts(StatusItemDesign::IconOnly, false, m.isDarkMode());
    const bool running = m.currentSelectedTaskIsRunning();
    const quint64 count = m.numberOfRunningTimings();
    const QRectF iconRect(0, 0, side, side);
    if (count >= 2) {
        image(p.ops, img.circleImage, iconRect);
        // The count in the middle of the ring, in the bar's text colour.
        TextAttributes attributes = f.textSmallAttrs;
        // Replaces the badge's usual green on a light bar with opaque black.
        attributes.charFormat.setForeground(m.isDarkMode() ? StatusItemAppearance::lightText() : QColor(Qt::black));
        // The numbers below are for a 23-point box and match the bar's badge: its digit at (10, 4)
        // in a box at (2, −1) is (8, 5) inside the box. A side of 46 doubles them to (16, 10), and
        // the font grows by the same factor.
        const double scale = side / 23.0;
        QFont font = attributes.font();
        font.setPointSizeF(font.pointSizeF() * scale);
        // `font` is a copy, so the scaled size takes effect only once it is written back.
        attributes.charFormat.setFont(font);
        badge(p.ops, count, QPointF(8 * scale, 5 * scale), QPointF(6 * scale, 5 * scale), attributes);
    } else {
        image(p.ops, running ? img.alternateImage : img.image, iconRect);
    }
    return p;
}

} // namespace StatusItemDrawing
