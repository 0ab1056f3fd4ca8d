/*
 * Lays out, paints and drags a list of text chips. One layout routine yields the rectangles that
 * painting, hit testing, size hints and drop places share, so a chip is found where it is drawn. A
 * press remembers a chip, enough movement turns it into a drag, and a release on the same chip
 * reports a click. While a drag runs, a file-wide pointer holds its source field, which the enter,
 * move and drop handlers require. A drop is only reported; the tokens change through setTokens
 * alone.
 */
#include "exchange/csvimport/CsvTokenField.h"

#include "controls/fields/HVTokenFieldCell.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

const QString CsvTokenField::kMimeType = QStringLiteral("application/x-horavant-csv-token");

namespace {

constexpr qreal kChipHeight = 20;
constexpr qreal kChipGap = 4;
constexpr qreal kChipPadding = 8;
constexpr qreal kInset = 6;

// The field a drag started in (drags stay inside the program).
CsvTokenField* g_dragSource = nullptr;

} // namespace

CsvTokenField::CsvTokenField(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CsvTokenField::setTokens(const QStringList& tokens)
{
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    updateGeometry();
    update();
}

QList<QRectF> CsvTokenField::layoutChips(qreal width) const
{
    QList<QRectF> rects;
    const QFontMetricsF metrics(font());
    qreal x = kInset;
    qreal y = kInset;
    for (const QString& token : m_tokens) {
        const qreal w = metrics.horizontalAdvance(token) + 2 * kChipPadding;
        // A chip that would pass the right inset starts a new line, unless it is already first on
        // its line. At width 200, two chips 100 wide would start at x 6 and 110; the second would
        // end at 210, past 194, so it goes to x 6, y 30.
        if (x > kInset && x + w > width - kInset) {
            x = kInset;
            y += kChipHeight + kChipGap;
        }
        rects.append(QRectF(x, y, w, kChipHeight));
        x += w + kChipGap;
    }
    return rects;
}

QList<QRectF> CsvTokenField::chipRects() const
{
    return layoutChips(width());
}

QSize CsvTokenField::sizeHint() const
{
    const QList<QRectF> rects = layoutChips(qMax(width(), 400));
    const qreal bottom = rects.isEmpty() ? kInset + kChipHeight : rects.last().bottom();
    return QSize(400, int(bottom + kInset));
}

// The height follows the wrapping at the present width, so a narrow field asks for more lines.
// Without chips it is one line: 6 + 20 + 6 = 32.
QSize CsvTokenField::minimumSizeHint() const
{
    const QList<QRectF> rects = layoutChips(width() > 0 ? width() : 400);
    const qreal bottom = rects.isEmpty() ? kInset + kChipHeight : rects.last().bottom();
    return QSize(120, int(bottom + kInset));
}

void CsvTokenField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width may wrap the chips differently, so the layout must ask for the size hints again.
    updateGeometry();
}

int CsvTokenField::chipAt(const QPointF& pos) const
{
    const QList<QRectF> rects = chipRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects.at(i).contains(pos))
            return i;
    return -1;
}

// Chips are tried in reading order, and the left half of a chip means before it. To the right of a
// line's last chip, the next line's first chip answers through the test on its top, which gives
// the end of the upper line.
int CsvTokenField::insertionIndexAt(const QPointF& pos) const
{
    const QList<QRectF> rects = chipRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF& r = rects.at(i);
        if (pos.y() < r.top() - kChipGap / 2)
            return i; // above this chip's line
        if (pos.y() <= r.bottom() + kChipGap / 2 && pos.x() < r.center().x())
            return i;
    }
    return int(rects.size());
}

void CsvTokenField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QList<QRectF> rects = chipRects();
    HVTokenFieldCell::drawWithFrame(painter, frame, true, [&](QPainter& p) {
        p.fillRect(frame, palette().base());
        for (int i = 0; i < rects.size(); ++i) {
            const QRectF& r = rects.at(i);
            p.setPen(QPen(QColor(0x6C, 0x94, 0xD0), 1));
            p.setBrush(i == m_pressed ? QColor(0xB4, 0xCC, 0xF0) : QColor(0xDC, 0xE8, 0xFA));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kChipHeight / 2 - 1, kChipHeight / 2 - 1);
            p.setPen(palette().text().color());
            p.drawText(r, Qt::AlignCenter, m_tokens.at(i));
        }
        if (m_dropIndex >= 0 && m_ordered) {
            // Where a drop would go: a bar before the chip, or after the last one.
            QPointF top(kInset, kInset);
            if (m_dropIndex < rects.size())
                top = rects.at(m_dropIndex).topLeft() - QPointF(kChipGap / 2, 0);
            else if (!rects.isEmpty())
                top = rects.last().topRight() + QPointF(kChipGap / 2, 0);
            p.setPen(QPen(palette().highlight().color(), 2));
            p.drawLine(top, top + QPointF(0, kChipHeight));
        }
    });
}

void CsvTokenField::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? chipAt(event->position()) : -1;
    m_pressPos = event->position().toPoint();
    update();
}

void CsvTokenField::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const int index = m_pressed;
    // Cleared before the drag so that a later release is not taken for a click.
    m_pressed = -1;
    update();
    auto* mime = new QMimeData;
    mime->setData(kMimeType, m_tokens.at(index).toUtf8());
    mime->setData(kMimeType + QStringLiteral("-index"), QByteArray::number(index));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // exec blocks until the drag ends, so the pointer is set for the handlers that run meanwhile
    // and cleared afterwards. The result of exec is not used, and the token stays in this field
    // until setTokens is called.
    g_dragSource = this;
    drag->exec(Qt::MoveAction);
    g_dragSource = nullptr;
}

void CsvTokenField::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    if (pressed >= 0 && chipAt(event->position()) == pressed)
        emit tokenClicked(pressed);
}

void CsvTokenField::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press handler is not called from here, so the second release of a double click finds no
    // pressed chip and reports no second click.
    const int index = chipAt(event->position());
    if (index >= 0)
        emit tokenDoubleClicked(index);
}

void CsvTokenField::dragEnterEvent(QDragEnterEvent* event)
{
    // The format alone is not enough: a drag from another process could carry it, but only one
    // begun in this process has a source field to report.
    if (event->mimeData()->hasFormat(kMimeType) && g_dragSource) {
        event->acceptProposedAction();
        m_dropIndex = insertionIndexAt(event->position());
        update();
    }
}

void CsvTokenField::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(kMimeType) || !g_dragSource)
        return;
    event->acceptProposedAction();
    const int index = insertionIndexAt(event->position());
    if (index != m_dropIndex) {
        m_dropIndex = index;
        update();
    }
}

void CsvTokenField::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropIndex = -1;
    update();
}

void CsvTokenField::dropEvent(QDropEvent* event)
{
    const QString token = QString::fromUtf8(event->mimeData()->data(kMimeType));
    const int fromIndex = event->mimeData()->data(kMimeType + QStringLiteral("-index")).toInt();
    // The dragged chip still counts in its own field: moving the first of three chips to the end
    // reports index 3 and fromIndex 0.
    const int index = insertionIndexAt(event->position());
    m_dropIndex = -1;
    update();
    if (!g_dragSource)
        return;
    event->acceptProposedAction();
    emit tokenDropped(token, index, g_dragSource, fromIndex);
}
