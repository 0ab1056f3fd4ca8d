/*
 * Turns the status item's model into an ordered list of drawing operations, which is also the
 * order they are painted in, so later ones cover earlier ones. Small helpers build one operation
 * each; picture() assembles them for the bar and trayPicture() for a square icon, both without
 * changing the model. drawingPass() wraps picture(): it settles the highlight first, since the
 * choice of images and text colours depends on it, and afterwards writes back the monospaced
 * attributes and notes that a time was drawn.
 */
#include "menubar/StatusItemDrawing.h"

#include "menubar/StatusItemModel.h"
#include "menubar/StatusItemPresenter.h"

#include <cmath>

QList<StatusItemDrawOp> StatusItemPicture::opsOfKind(StatusItemDrawOp::Kind kind) const
{
    QList<StatusItemDrawOp> result;
    for (const StatusItemDrawOp& op : ops)
        if (op.kind == kind)
            result.append(op);
    return result;
}

QStringList StatusItemPicture::texts() const
{
    QStringList result;
    for (const StatusItemDrawOp& op : ops)
        if (op.kind == StatusItemDrawOp::Kind::Text)
            result.append(op.text);
    return result;
}

namespace StatusItemDrawing {

namespace {

using Op = StatusItemDrawOp;
using Kind = StatusItemDrawOp::Kind;

// Only the image's name is stored; the painter looks the artwork up when it replays the picture.
Op image(const QString& name, const QRectF& rect)
{
    Op op;
    op.kind = Kind::Image;
    op.name = name;
    op.rect = rect;
    return op;
}

Op text(const QString& string, QPointF point, const TextAttributes& attributes)
{
    Op op;
    op.kind = Kind::Text;
    op.text = string;
    op.point = point;
    op.attributes = attributes;
    return op;
}

// The two colours are not part of the operation, as the painter supplies them. An angle of 90
// starts with the first colour at the bottom, -90 with it at the top.
Op gradient(const QRectF& rect, double angle)
{
    Op op;
    op.kind = Kind::Gradient;
    op.rect = rect;
    op.angle = angle;
    return op;
}

Op fill(const QRectF& rect, const QColor& colour)
{
    Op op;
    op.kind = Kind::FillRect;
    op.rect = rect;
    op.colour = colour;
    return op;
}

QString badgeText(quint64 count)
{
    // One digit is all the icon has room for here: 9 gives "9", while 10 and above give the plus
    // sign.
    return count < 10 ? QString::number(count) : kManyTimers;
}

// The count at `digitPoint` below ten, else the "+" at `plusPoint`.
Op badge(quint64 count, QPointF digitPoint, QPointF plusPoint, const TextAttributes& attributes)
{
    return text(badgeText(count), count < 10 ? digitPoint : plusPoint, attributes);
}

} // namespace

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
    // A single running timer gets no badge, and an animated pointer suppresses it even with
    // several running.
    const bool hasBadge = count >= 2 && !m.animatePointer();
    // Highlighting in dark mode adds no fill and keeps the ordinary images, so this flag is true
    // in light mode only.
    const bool lightHighlight = highlighted && !m.isDarkMode();

    // 2. The highlight.
    if (lightHighlight) {
        Op op;
        op.kind = Kind::HighlightFill;
        op.rect = QRectF(QPointF(0, 0), p.bounds);
        p.ops.append(op);
    }

    // 4. The icon alone.
    if (p.design == StatusItemDesign::IconOnly) {
        const QRectF iconRect(2, -1, 23, 23);
        if (hasBadge) {
            p.ops.append(image(lightHighlight ? (running ? img.lightCircleImage : img.lightImage)
                                              : (running ? img.circleImage : img.image),
                               iconRect));
            p.ops.append(badge(count, QPointF(10, 4), QPointF(8, 4), lightHighlight ? f.lightTextAttrs : f.textSmallAttrs));
        } else {
            p.ops.append(image(lightHighlight ? (running ? img.lightAlternateImage : img.lightImage)
                                              : (running ? img.alternateImage : img.image),
                               iconRect));
        }
        // This design ends here, so neither name nor time is ever added to its picture.
        return p;
    }

    const double w = width;
    const double tx = m.timeXOrigin();
    if (p.design == StatusItemDesign::Coloured) {
        // 5. The background.
        const QRectF r(3, 3, w - 6, 16);
        // Opens a saved painter state that the Restore below must close; everything in between is
        // cut to the rounded rectangle. An early exit between the two would leave the clip on the
        // icon and texts.
        Op clip;
        clip.kind = Kind::ClipRounded;
        clip.rect = r;
        clip.radius = 2.5;
        p.ops.append(clip);
        p.ops.append(gradient(r, 90));
        if (m.showTaskName() && m.showTime() && m.statusIconDuration() >= 7) {
            // Rounding puts the separator on whole points. With w = 100 and tx = 60.4, t is 60:
            // the line covers 57 to 58 and the gradient 58 to 97.6, which the clip cuts at 97.
            const double t = std::round(tx);
            p.ops.append(gradient(QRectF(t - 2, r.y() + 1, w - tx, 14), -90));
            p.ops.append(fill(QRectF(t - 3, 4, 1, 15), Qt::black));
        }
        // Starts at 0 although the background starts at 3; the clip trims the excess, and the
        // separator follows directly at 22.
        p.ops.append(gradient(QRectF(0, r.y() + 1, 22, 14), -90));
        p.ops.append(fill(QRectF(22, 4, 1, 15), Qt::black));
        // Stroked last so that it covers the gradients' ends. The clip has the same outline, so
        // only the inner half of the 2-point line, 1 point, remains visible.
        Op stroke;
        stroke.kind = Kind::StrokeRounded;
        stroke.rect = r;
        stroke.radius = 2.5;
        stroke.lineWidth = 2.0;
        stroke.colour = Qt::black;
        p.ops.append(stroke);
        Op restore;
        restore.kind = Kind::Restore;
        p.ops.append(restore);
        // 6. The icon.
        const QRectF iconRect(5.5, 3.5, 15, 15);
        if (hasBadge) {
            p.ops.append(image(img.circleImage, iconRect));
            p.ops.append(badge(count, QPointF(10, 6), QPointF(8.5, 6), f.lightTextSmallAttrs));
        } else {
            p.ops.append(image(running ? img.alternateImage : img.image, iconRect));
        }
    } else {
        // 7. The icon of the plain design.
        const bool lightVariants = m.isSimpleStatusItem() && lightHighlight;
        const QRectF iconRect(2, -1, 23, 23);
        if (hasBadge) {
            p.ops.append(image(img.circleImage, iconRect));
            p.ops.append(badge(count, QPointF(10, 4), QPointF(8, 4), f.textSmallAttrs));
        } else {
            p.ops.append(image(lightVariants ? (running ? img.lightAlternateImage : img.lightImage)
                                             : (running ? img.alternateImage : img.image),
                               iconRect));
        }
    }

    // 8. The text attributes.
    const bool darkTexts = m.isSimpleStatusItem() && !m.isDarkMode() && !highlighted;
    const TextAttributes& t = darkTexts ? f.textAttrs : f.lightTextAttrs;
    const TextAttributes& mono = darkTexts ? f.textMonospaceAttrs : f.lightTextMonospaceAttrs;
    const bool coloured = p.design == StatusItemDesign::Coloured;

    // 9. The name.
    if (m.showTaskName())
        p.ops.append(text(m.displayedTaskName(), QPointF(coloured ? 25 : 27, 4), t));

    // 10. The time.
    if (m.showTime()) {
        // No value means there is no time to show, and dashes take its place at fixed offsets from
        // the time's origin.
        const std::optional<QString> time = m.time();
        if (coloured) {
            if (!time) {
                // Dash attributes are optional; without them the dashes use the same attributes as
                // the name.
                const TextAttributes dash = f.lightDashAttrs.value_or(t);
                p.ops.append(text(kHeavyDash, QPointF(tx + 2.8, 5), dash));
                p.ops.append(text(kHeavyDash, QPointF(tx + 17.8, 5), dash));
            } else {
                p.ops.append(text(*time, QPointF(tx, 4), mono));
            }
        } else if (!time) {
            p.ops.append(text(QStringLiteral("-"), QPointF(tx + 3, 4), t));
            p.ops.append(text(QStringLiteral("h"), QPointF(tx + 8.5, 4), t));
            p.ops.append(text(QStringLiteral("-"), QPointF(tx + 19, 4), t));
            p.ops.append(text(QStringLiteral("m"), QPointF(tx + 24.8, 4), t));
        } else if (!m.secondsView() || m.secondsView()->isHidden()) {
            // In the plain design a visible seconds view keeps the time out of the picture, so it
            // is not drawn twice. The coloured design makes no such check.
            p.ops.append(text(*time, QPointF(tx + 2, 4), mono));
        }
    }
    return p;
}

StatusItemPicture drawingPass(StatusItemModel& model, double width)
{
    // 1. The highlight follows the panel.
    model.setHighlighted(model.wantsHighlight());
    // Reads the highlight back from the model after it was set above, so picture and model agree
    // within this pass.
    StatusItemPicture p = picture(model, width, model.isHighlighted());
    if (p.design != StatusItemDesign::IconOnly) {
        // 8. The counter follows the monospaced attributes in use.
        const bool darkTexts = model.isSimpleStatusItem() && !model.isDarkMode() && !model.isHighlighted();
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
    // Asks for the plain artwork directly instead of using the model's images, which follow the
    // item's own design.
    const StatusItemImages img = StatusItemAppearance::images(StatusItemDesign::IconOnly, false, m.isDarkMode());
    const StatusItemFonts f = StatusItemAppearance::fonts(StatusItemDesign::IconOnly, false, m.isDarkMode());
    const bool running = m.currentSelectedTaskIsRunning();
    const quint64 count = m.numberOfRunningTimings();
    const QRectF iconRect(0, 0, side, side);
    // Unlike in picture(), an animated pointer does not hold the badge back here.
    if (count >= 2) {
        p.ops.append(image(img.circleImage, iconRect));
        // The count in the middle of the ring, in the bar's text colour.
        TextAttributes attributes = f.textSmallAttrs;
        attributes.charFormat.setForeground(m.isDarkMode() ? StatusItemAppearance::lightText() : QColor(Qt::black));
        // The bar's icon is 23 points wide, and positions and font size grow from there. A side of
        // 46 gives a scale of 2: a digit stands at (16, 10) in a font twice as large.
        const double scale = side / 23.0;
        QFont font = attributes.font();
        font.setPointSizeF(font.pointSizeF() * scale);
        attributes.charFormat.setFont(font);
        // These offsets are the bar's badge points measured from its icon's corner at (2, -1):
        // (10, 4) becomes (8, 5) and (8, 4) becomes (6, 5).
        p.ops.append(badge(count, QPointF(8 * scale, 5 * scale), QPointF(6 * scale, 5 * scale), attributes));
    } else {
        p.ops.append(image(running ? img.alternateImage : img.image, iconRect));
    }
    return p;
}

} // namespace StatusItemDrawing
