/*
 * Draws the mark for dropping a dragged task on a row. marksFor() works out the whole geometry as
 * plain values from the tier, the look and the view's height, and paintEvent() turns the result
 * into a fill and a sign. The setters request a repaint when their value changes. The modifier
 * keys are not stored but read at each paint, so a new key state shows with the next repaint.
 */
#include "menubar/table/drawing/HVMenuBarRowDropTargetView.h"

#include "app/tasklists/TaskListRules.h"
#include "util/colours/HVColorManager.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

// In a view 72 high, the tier 1 fill with its bottom at 5 and height 25 gets the top 72 - 5 - 25 =
// 42, and a 28 high image at y 1 gets 72 - 1 - 28 = 43.
HVMenuBarRowDropTargetView::Marks HVMenuBarRowDropTargetView::marksFor(int tier, bool mergeLook, int viewHeight)
{
    // Unflipped (x, y from the bottom, w, h) into the view's y-down coordinates.
    const auto flipped = [viewHeight](int x, int y, int w, int h) { return QRect(x, viewHeight - y - h, w, h); };
    const auto imageAt = [&](int x, int y) { return flipped(x, y, kImageSize.width(), kImageSize.height()).topLeft(); };
    Marks marks;
    marks.fillTier = tier;
    if (mergeLook) {
        if (tier <= 1) {
            marks.fill = flipped(0, 5, 30, 25);
            marks.imageOrigin = imageAt(1, 1);
        } else {
            // Each tier below the first moves the marks 15 to the right. The cap makes deeper
            // tiers share the place of tier 3, just as paintEvent() gives them its colour.
            const int x = (qMin(tier, 3) - 1) * 15;
            marks.fill = flipped(x + 1, 5, 46, 25);
            marks.imageOrigin = imageAt(x + 2, 0);
        }
        marks.image = Image::Merge;
        return marks;
    }
    // Tiers from 3 on match neither branch and keep no fill and Image::None, so paintEvent()
    // leaves the view empty.
    if (tier <= 1) {
        marks.image = Image::Arrow;
        marks.imageOrigin = imageAt(22, 1);
    } else if (tier == 2) {
        marks.image = Image::Arrow;
        marks.imageOrigin = imageAt(25, 1);
    }
    return marks;
}

HVMenuBarRowDropTargetView::HVMenuBarRowDropTargetView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HVMenuBarRowDropTargetView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps Qt from filling the background before paintEvent(), so the row stays visible around
    // the marks.
    setAttribute(Qt::WA_NoSystemBackground);
    resize(kSize);
}

void HVMenuBarRowDropTargetView::setDropTargetRowTier(int tier)
{
    if (m_tier != tier) {
        m_tier = tier;
        update();
    }
}

void HVMenuBarRowDropTargetView::setMerge(bool merge)
{
    if (m_merge != merge) {
        m_merge = merge;
        update();
    }
}

bool HVMenuBarRowDropTargetView::mergeLook() const
{
    // An explicit merge wins; the keyboard is consulted only without one.
    return m_merge || TaskListRules::isSingleModifier(QGuiApplication::keyboardModifiers());
}

namespace {

// In a 28 × 28 box at the origin the strands start at (6, 5) and (22, 5), meet at (14, 17) and run
// on as one stem to (14, 24).
void paintMergeSign(QPainter& painter, const QRectF& box)
{
    // Two strands joining into one, pointing down into the row.
    QPainterPath path;
    const QPointF c = box.center();
    path.moveTo(box.left() + 6, box.top() + 5);
    path.quadTo(box.left() + 6, c.y(), c.x(), c.y() + 3);
    path.moveTo(box.right() - 6, box.top() + 5);
    path.quadTo(box.right() - 6, c.y(), c.x(), c.y() + 3);
    path.moveTo(c.x(), c.y() + 3);
    path.lineTo(c.x(), box.bottom() - 4);
    painter.setPen(QPen(QColor(255, 255, 255), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// In a 28 × 28 box at the origin the shaft ends at x 20 while the head spans 18 to 25. The overlap
// of 2 leaves no gap between the stroke and the filled head.
void paintArrow(QPainter& painter, const QRectF& box)
{
    // A bent arrow: down, then right into the subtask's place.
    QPainterPath path;
    path.moveTo(box.left() + 7, box.top() + 6);
    path.lineTo(box.left() + 7, box.top() + 18);
    path.lineTo(box.right() - 8, box.top() + 18);
    painter.setPen(QPen(QColor(70, 70, 70), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    QPainterPath head;
    head.moveTo(box.right() - 3, box.top() + 18);
    head.lineTo(box.right() - 10, box.top() + 13);
    head.lineTo(box.right() - 10, box.top() + 23);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 70, 70));
    painter.drawPath(head);
}

} // namespace

void HVMenuBarRowDropTargetView::paintEvent(QPaintEvent*)
{
    const Marks marks = marksFor(m_tier, mergeLook(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    if (marks.fill) {
        const QColor& fill = marks.fillTier >= 3   ? colors.dataSelectionTier3Color()
                             : marks.fillTier == 2 ? colors.dataSelectionTier2Color()
                                                   : colors.dataSelectionTier1Color();
        painter.fillRect(*marks.fill, fill);
    }
    // Set after the fill, which therefore keeps its colour's full strength; the opacity applies to
    // the sign alone.
    painter.setOpacity(0.9);
    const QRectF box(marks.imageOrigin, kImageSize);
    if (marks.image == Image::Merge)
        paintMergeSign(painter, box);
    else if (marks.image == Image::Arrow)
        paintArrow(painter, box);
}
