/*
 * Shows tasks as rows of a coloured square, the steps of the task's path with chevrons between
 * them, and an optional duration. Rows arrive through setIdsAndColors, which measures them and
 * sizes the view; setEntries first turns seconds into texts and then takes the same way. Painting
 * asks the lookup for the paths again, so a path that changes after the measuring is drawn in a
 * view sized for the old one. A mouse press closes the popover around the view.
 */
#include "charts/display/HVTaskPopoverView.h"

#include "charts/display/TaskPopoverSizing.h"

#include "controls/drawing/ShadowPainter.h"
#include "controls/popover/ArrowPopoverController.h"
#include "platform/TextMeasurer.h"
#include "util/colours/HVColorManager.h"
#include "util/dates/NumberAdditions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBlendColor = QColor::fromRgbF(0.2307f, 0.2047f, 0.0414f, 0.5f);

// Mixes component by component, alpha included: f = 0 gives a and f = 1 gives b. Reds of 0.2 and
// 0.6 with f = 0.25 give 0.3.
QColor blended(const QColor& a, const QColor& b, double f)
{
    return QColor::fromRgbF(float(a.redF() * (1 - f) + b.redF() * f), float(a.greenF() * (1 - f) + b.greenF() * f),
                            float(a.blueF() * (1 - f) + b.blueF() * f), float(a.alphaF() * (1 - f) + b.alphaF() * f));
}

// The separator between two steps: a chevron pointing right in an 8 × 14 box.
void drawChevron(QPainter& painter, const QRectF& box, const QColor& color)
{
    // In an 8 × 14 box at the origin the line runs from (2, 3) to the tip at (6, 7) and back to
    // (2, 11).
    QPainterPath path;
    path.moveTo(box.left() + 2.0, box.top() + 3.0);
    path.lineTo(box.right() - 2.0, box.center().y());
    path.lineTo(box.left() + 2.0, box.bottom() - 3.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

HVTaskPopoverView::HVTaskPopoverView(PathLookup lookup, QWidget* parent) : QWidget(parent), m_lookup(std::move(lookup))
{
    setObjectName(QStringLiteral("TaskPopoverView"));
    setAccessibleName(tr("Tasks"));
}

QString HVTaskPopoverView::pathOf(const QString& uuid) const
{
    return m_lookup ? m_lookup(uuid) : QString();
}

void HVTaskPopoverView::setIdsAndColors(const QList<TaskPopoverEntry>& entries)
{
    m_entries = entries;
    const QFont font = HVColorManager::sharedColorManager().taskPopupFontAttrs().font();
    QList<double> widths;
    QStringList texts;
    for (const TaskPopoverEntry& entry : m_entries) {
        const QString path = pathOf(entry.taskID);
        widths.append(TaskPopoverSizing::rowWidth(path, entry.taskDuration.value_or(QString()), font,
                                                  TextMeasurer::shared()));
        texts.append(path + entry.taskDuration.value_or(QString()));
    }
    // The rows are painted rather than built from child widgets, so assistive tools get their
    // texts here, one line per entry.
    setAccessibleDescription(texts.join(QLatin1Char('\n')));
    using TaskPopoverSizing::Host;
    // The system popover wins when a controller is set as well. The host must be known before the
    // size is worked out, since the sizing depends on it.
    const Host host = m_inSystemPopover ? Host::SystemPopover : m_popoverController ? Host::ArrowPopover : Host::None;
    m_size = TaskPopoverSizing::size(widths, host);
    // Only the arrow popover's controller is told the new size; the view itself is resized under
    // any host.
    if (host == Host::ArrowPopover && m_popoverController)
        m_popoverController->setContentSize(QSizeF(m_size));
    resize(m_size);
    update();
}

void HVTaskPopoverView::setEntries(const QList<DayTaskEntry>& entries)
{
    // Set before the call to setIdsAndColors, which reads it to choose the host.
    m_inSystemPopover = true;
    QList<TaskPopoverEntry> rows;
    for (const DayTaskEntry& entry : entries) {
        TaskPopoverEntry row{entry.taskID, entry.color, std::nullopt};
        // Without a duration the row keeps nullopt and shows its path alone. 5400 seconds become
        // ", 1h 30m", ready to be joined to the path.
        if (entry.duration)
            row.taskDuration = QStringLiteral(", ")
                               + NumberAdditions::getStringRepresentationOfSeconds_hm_roundNearest(*entry.duration);
        rows.append(row);
    }
    setIdsAndColors(rows);
}

void HVTaskPopoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TextAttributes& attributes = HVColorManager::sharedColorManager().taskPopupFontAttrs();
    const QFont font = attributes.font();
    // Dark grey stands in when the attributes carry no valid colour.
    const QColor textColor = attributes.foregroundColor().isValid() ? attributes.foregroundColor()
                                                                    : QColor::fromRgbF(0.29f, 0.29f, 0.29f);
    const TextMeasurer& measurer = TextMeasurer::shared();
    const double lineHeight = measurer.lineHeight(font);
    double top = 0;
    for (const TaskPopoverEntry& entry : m_entries) {
        // The square spans x 4 to 25, which leaves 7 units before the text at 32.
        const QRectF dot(4, top + 4, 21, 21);
        QPainterPath dotPath;
        dotPath.addRoundedRect(dot, 3, 3);
        // Painted before the fill, so that the square covers the part of the shadow beneath it.
        ShadowPainter::paintShadow(painter, dotPath, QPointF(0, 0), 1.6, blended(entry.taskColor, kBlendColor, 0.5));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(dotPath, entry.taskColor);
        painter.restore();

        const QStringList parts = TaskPopoverSizing::steps(pathOf(entry.taskID));
        // A path without steps or with more than three gets its square but no text.
        if (!parts.isEmpty() && parts.size() <= 3) {
            painter.setFont(font);
            painter.setPen(textColor);
            double x = 32;
            const double y = top + 9;
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const bool last = i + 1 == parts.size();
                // The duration is joined to the last step, so it follows the end of the path and
                // not a chevron.
                const QString text = last ? parts.at(i) + entry.taskDuration.value_or(QString()) : parts.at(i);
                painter.drawText(QRectF(x, y, width() - x, lineHeight + 2), Qt::AlignLeft | Qt::AlignTop, text);
                if (last)
                    break;
                const double w = measurer.widthOfString(parts.at(i), font);
                // The chevron starts 1 unit after the text: a first step 40 wide puts it at x 73
                // to 81. kSeparatorRoom has to cover that unit and the chevron's 8, or the next
                // step would touch it.
                drawChevron(painter, QRectF(x + w + 1, top + 8, 8, 14), textColor);
                x += w + TaskPopoverSizing::kSeparatorRoom;
            }
        }
        // Advances even when no text was drawn, so each entry keeps its own row.
        top += TaskPopoverSizing::kRowHeight;
    }
}

void HVTaskPopoverView::mousePressEvent(QMouseEvent* event)
{
    // An accepted press is not passed on to the parent widget.
    event->accept();
    if (m_systemPopoverCloser) {
        // The closer takes precedence; once it has run, the controller is not asked to close as
        // well.
        m_systemPopoverCloser();
        return;
    }
    if (m_popoverController && m_popoverController->popoverIsVisible())
        m_popoverController->closePopover();
}
