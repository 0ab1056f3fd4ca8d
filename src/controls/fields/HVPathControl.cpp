/*
 * Turns a weakly held record into a list of names, and the names into painted titles and
 * separators. setTimingSetOrTiming() and reload() refresh m_names, and painting reads that list
 * without going back to the record, so a renamed task shows only after the next reload(). The
 * layout and its titles are built on demand in painted() and kept until the names, the size or the
 * kind of separator change. The drag handlers ask HVPathControlDrop what is acceptable; the
 * highlight and the pointer label last until the drag leaves or drops.
 */
#include "controls/fields/HVPathControl.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "controls/fields/HVPathControlDrop.h"

#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/colours/HVColorManager.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor separatorColor()
{
    return QColor::fromRgbF(0.55f, 0.54f, 0.52f);
}

// The separator artwork: a thin chevron pointing right, centred in `rect`.
void drawSeparator(QPainter& painter, const QRectF& rect)
{
    // Half the height of the rectangle, at most 10 pixels: 16 high gives a chevron of 8, 30 high
    // gives 10.
    const double h = std::min(rect.height() * 0.5, 10.0);
    const double cy = rect.center().y();
    QPainterPath chevron;
    chevron.moveTo(rect.left() + 1, cy - h / 2);
    chevron.lineTo(rect.right() - 1, cy);
    chevron.lineTo(rect.left() + 1, cy + h / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(separatorColor(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    painter.restore();
}

} // namespace

HVPathControl::HVPathControl(QWidget* parent)
    : QWidget(parent), m_font(HVColorManager::uiFont(13)), m_fontColor(HVColorManager::sharedColorManager().darkText())
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAccessibleName(tr("Task"));
}

// A null record fails both casts and so gives an empty list.
QStringList HVPathControl::namesOf(HVTimingSetOrTiming* record) const
{
    if (auto* set = dynamic_cast<HVCDTimingSet*>(record))
        return set->taskNameArray();
    if (auto* timing = dynamic_cast<HVCDTiming*>(record)) {
        const QList<HVCDTimingSet*> sets = timing->timingSets();
        return sets.isEmpty() ? QStringList() : sets.first()->taskNameArray();
    }
    return {};
}

void HVPathControl::setTimingSetOrTiming(HVTimingSetOrTiming* record)
{
    // A cross-cast, as the handle holds a ManagedObject; a null record stays null and clears the
    // handle.
    m_record = WeakObjectHandleBase(dynamic_cast<ManagedObject*>(record));
    reload();
}

HVTimingSetOrTiming* HVPathControl::timingSetOrTiming() const
{
    ManagedObject* object = m_record.getObject();
    // An object can still be reachable when it is already invalid or marked deleted. It counts as
    // no record, so callers need to test for nullptr only.
    if (!object || !object->isValid() || object->isDeleted())
        return nullptr;
    return dynamic_cast<HVTimingSetOrTiming*>(object);
}

void HVPathControl::reload()
{
    // Without a live record the list is empty, which also empties the description and the tool
    // tip.
    m_names = namesOf(timingSetOrTiming());
    setAccessibleDescription(m_names.join(QStringLiteral(" / ")));
    // The whole path, for where the components had to give way.
    setToolTip(m_names.join(QStringLiteral(" > ")));
    update();
}

QList<HVPathComponentCell> HVPathControl::componentCells() const
{
    return HVPathComponentCell::layout(m_names, m_font, width(), height());
}

const HVPathControl::Painted& HVPathControl::painted(bool small)
{
    // The cache is checked against its inputs, so no setter has to invalidate it: a resize or a
    // new path simply fails to match at the next paint. The font is not compared because it is set
    // only in the constructor; a setter for it would have to clear m_paintedValid.
    if (m_paintedValid && m_painted.names == m_names && m_painted.size == size() && m_painted.small == small)
        return m_painted;
    m_painted.names = m_names;
    m_painted.size = size();
    m_painted.small = small;
    m_painted.cells = componentCells();
    // Titles and cells must stay parallel: paintEvent() reads both with the same index.
    m_painted.titles.clear();
    const QFontMetricsF metrics(m_font);
    for (const HVPathComponentCell& cell : std::as_const(m_painted.cells)) {
        // Fitted once more to the text rectangle, as these metrics may differ slightly from the
        // measurer used by the layout.
        QStaticText title(metrics.elidedText(cell.title, Qt::ElideRight, cell.textRect(small).width()));
        // Otherwise QStaticText would guess the format, and a name that looks like rich text would
        // lose characters.
        title.setTextFormat(Qt::PlainText);
        title.prepare(QTransform(), m_font);
        m_painted.titles.append(title);
    }
    m_paintedValid = true;
    return m_painted;
}

void HVPathControl::setIsDraggingDestination(bool destination)
{
    if (m_isDraggingDestination == destination)
        return;
    m_isDraggingDestination = destination;
    update();
}

bool HVPathControl::usesSmallSeparators() const
{
    // Only the direct parent counts, matched by its class name. The question is asked at each
    // paint, so a change of parent needs no notice here.
    return parentWidget() && parentWidget()->inherits("HVMenuBarBackgroundViewLight");
}

QSize HVPathControl::sizeHint() const
{
    // No size of its own: the layout decides.
    return QSize(-1, -1);
}

void HVPathControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    if (m_isDraggingDestination) {
        QPainterPath highlight;
        // In a control 200 wide the highlight runs from x = 4 to x = 197, 3 pixels short of the
        // right edge.
        highlight.addRoundedRect(QRectF(4, 0, width() - 7, height() - 1), 5, 5);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(highlight, dropHighlightColor());
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const bool small = usesSmallSeparators();
    painter.setFont(m_font);
    const Painted& shown = painted(small);
    for (qsizetype i = 0; i < shown.cells.size(); ++i) {
        const HVPathComponentCell& cell = shown.cells.at(i);
        const QRectF textRect = cell.textRect(small);
        const QStaticText& title = shown.titles.at(i);
        painter.setPen(m_fontColor);
        painter.save();
        // Keeps overhanging glyphs out of the separator's room. The surrounding save and restore
        // lift the clip again before the separator and the next component are drawn.
        painter.setClipRect(textRect, Qt::IntersectClip);
        // Centred vertically: a title 16 high in a rectangle 20 high starts 2 pixels below its
        // top.
        painter.drawStaticText(QPointF(textRect.left(), textRect.top() + (textRect.height() - title.size().height()) / 2),
                               title);
        painter.restore();
        if (cell.isLastItem)
            continue;
        // The panel's row colour under the small separator. (Elsewhere the drop highlight
        // already lies under the separators; a second translucent fill would darken it.)
        if (small)
            painter.fillRect(cell.separatorFillRect(true), colors.dataSelectionTier2Color());
        drawSeparator(painter, cell.separatorRect(small));
    }
}

void HVPathControl::dragEnterEvent(QDragEnterEvent* event)
{
    if (HVPathControlDrop::dropAvailable(event->mimeData(), timingSetOrTiming())) {
        setIsDraggingDestination(true);
        emit dragPointerLabelChanged(QString::fromLatin1(kAssignToTaskLabel));
    }
    // Entered in every case, so that the moves are seen; each move answers for itself.
    event->acceptProposedAction();
}

void HVPathControl::dragMoveEvent(QDragMoveEvent* event)
{
    if (HVPathControlDrop::dropAvailable(event->mimeData(), timingSetOrTiming())) {
        // The drop is a move whatever action was proposed; acceptProposedAction() would put the
        // proposed one back.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void HVPathControl::dragLeaveEvent(QDragLeaveEvent* event)
{
    setIsDraggingDestination(false);
    emit dragPointerLabelChanged(QString());
    event->accept();
}

void HVPathControl::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight and the label are cleared here as
    // well.
    setIsDraggingDestination(false);
    emit dragPointerLabelChanged(QString());
    HVPathControlDrop::performDrop(event->mimeData(), timingSetOrTiming());
    // The names were read before the assignment and would still show the former task.
    reload();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void HVPathControl::mousePressEvent(QMouseEvent* event)
{
    // A click selects the row beneath.
    event->ignore();
}

void HVPathControl::contextMenuEvent(QContextMenuEvent* event)
{
    // An ignored event goes on to the parent widget, so the row can answer it.
    event->ignore();
}
