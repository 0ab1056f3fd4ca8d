/*
 * Turns a task path into text with attributed runs, then measures and paints it run by run.
 * displayedTitle builds the runs in text order without overlap, and widthOf and drawTitle rely on
 * that, since each piece is measured in its own font and placed after the one before. The frame
 * functions depend only on their arguments.
 */
#include "controls/buttons/HVTasksPopUpButtonCell.h"

#include "controls/fields/HVTextCut.h"

#include "platform/TextMeasurer.h"
#include "util/colours/HVColorManager.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr char16_t kPathSeparator = u'\u276F';
constexpr char16_t kDrawnSeparator = u'\u203A';
}

TextAttributes HVTasksPopUpButtonCell::titleAttributes()
{
    TextAttributes attributes;
    attributes.charFormat.setFont(HVColorManager::uiFont(11));
    attributes.charFormat.setForeground(titleColor());
    ParagraphStyle style;
    style.alignment = Qt::AlignHCenter;
    attributes.paragraphStyle = style;
    return attributes;
}

AttributedString HVTasksPopUpButtonCell::displayedTitle(const QString& title)
{
    QString text = title;
    text.replace(QChar(kPathSeparator), QChar(kDrawnSeparator));
    const TextAttributes base = titleAttributes();
    TextAttributes separator = base;
    separator.charFormat.setFont(HVColorManager::hvFont(11));
    AttributedString result{text, {}};
    qsizetype start = 0;
    // Runs one step past the end so that the last piece is closed by the same branch as the
    // others. "A›B" gives the runs (0,1) base, (1,1) separator and (2,1) base.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool isSeparator = i < text.size() && text.at(i) == QChar(kDrawnSeparator);
        if (i == text.size() || isSeparator) {
            // Two separators in a row, or one at either end, would otherwise leave a run of length
            // 0.
            if (i > start)
                result.runs.append({start, i - start, base});
            if (isSeparator)
                result.runs.append({i, 1, separator});
            start = i + 1;
        }
    }
    return result;
}

QRectF HVTasksPopUpButtonCell::titleFrame(const QRectF& frame, int numberOfItems, bool hasSeparator)
{
    QRectF r = frame;
    r.setWidth(frame.width() - (numberOfItems < 2 ? 1 : 12));
    r.translate(0, hasSeparator ? -1 : 2);
    return r;
}

std::optional<QRectF> HVTasksPopUpButtonCell::bezelFrame(const QRectF& frame, double controlWidth, double titleWidth,
                                                         int numberOfItems)
{
    if (numberOfItems < 2)
        return std::nullopt;
    QRectF r = frame;
    // With a frame and control 200 wide and a title 100 wide, round(50) - 9 = 41 comes off,
    // leaving 159.
    r.setWidth(frame.width() - (std::round((controlWidth - titleWidth) * 0.5) - 9));
    return r;
}

double HVTasksPopUpButtonCell::widthOf(const AttributedString& title)
{
    double width = 0;
    for (const AttributedString::Run& run : title.runs)
        width += TextMeasurer::shared().widthOfString(title.string.mid(run.start, run.length), run.attributes.font());
    return width;
}

void HVTasksPopUpButtonCell::drawTitle(QPainter& painter, const AttributedString& title, const QRectF& rect)
{
    // Cut at the tail until it fits.
    AttributedString shown = title;
    const QString ellipsis = QStringLiteral("\u2026");
    while (!shown.runs.isEmpty() && widthOf(shown) > rect.width()) {
        AttributedString::Run& last = shown.runs.last();
        QString text = shown.string.mid(last.start, last.length);
        // Takes off the ellipsis of the previous pass, so that only one ever stands at the tail:
        // "abc" becomes "ab…", then "a…".
        if (text.endsWith(ellipsis))
            text.chop(1);
        if (text.size() <= 1) {
            // A single character, such as a separator, goes as a whole run and the cut continues
            // in the run before. Its text stays in shown.string, which does no harm because only
            // runs are measured and drawn.
            shown.runs.removeLast();
            continue;
        }
        text = HVTextCut::leftAtCharacterBoundary(text, text.size() - 1) + ellipsis;
        // Only text from the last run's start onwards changes, so the positions of the earlier
        // runs stay valid.
        shown.string = shown.string.left(last.start) + text;
        last.length = text.size();
    }
    double x = rect.x() + std::max(0.0, (rect.width() - widthOf(shown)) / 2);
    painter.save();
    for (const AttributedString::Run& run : shown.runs) {
        const QString part = shown.string.mid(run.start, run.length);
        const QFont font = run.attributes.font();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(run.attributes.foregroundColor());
        // Each run gets a baseline from its own font, so both fonts are centred on the same line:
        // centre 8, ascent 10 and descent 4 give 11.
        const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(x, baseline), part);
        x += TextMeasurer::shared().widthOfString(part, font);
    }
    painter.restore();
}
