/*
 * Turns a note with time markers into clean text plus one flag per character, then builds the
 * copied strings from that pair. parse makes the pair, runs groups it into stretches of equal
 * flag, and both copy texts walk those stretches. The text and its flags must keep equal length,
 * so whatever is cut from one is cut from the other. The card painting shares nothing with the
 * tags but the class.
 */
#include "controls/views/TimingNoteTags.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace {

const QString kOpen = QStringLiteral("<tttt>");
const QString kClose = QStringLiteral("</tttt>");

// Removes every occurrence of `marker`, one at a time from the first found.
bool removeAll(QString& text, QList<bool>& styled, const QString& marker)
{
    bool removed = false;
    // The search resumes at the cut itself, so a marker that directly follows the removed one is
    // found too.
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at)) {
        text.remove(at, marker.size());
        styled.remove(at, marker.size());
        removed = true;
    }
    return removed;
}

QString trimmedOfSpacesAndTabs(const QString& run)
{
    qsizetype first = 0;
    qsizetype last = run.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(run.at(first)))
        ++first;
    while (last > first && blank(run.at(last - 1)))
        --last;
    return run.mid(first, last - first);
}

} // namespace

QList<TimingNoteRun> TimingNoteTagged::runs() const
{
    QList<TimingNoteRun> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool tag = i < styled.size() && styled.at(i);
        // Tags that touch once their markers are gone share one run:
        // "<tttt>a</tttt><tttt>b</tttt>" gives a single tagged "ab".
        if (runs.isEmpty() || runs.last().tag != tag)
            runs.append({QString(), tag});
        runs.last().text.append(text.at(i));
    }
    return runs;
}

TimingNoteTagged TimingNoteTags::parse(const QString& combined)
{
    TimingNoteTagged tagged;
    tagged.text = combined;
    tagged.styled = QList<bool>(combined.size(), false);
    // The dot does not match a line break, so a tag holding one stays unstyled.
    static const QRegularExpression tag(QStringLiteral("<tttt>.{1,9}</tttt>"));
    for (auto it = tag.globalMatch(combined); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Matches are positions in the marked text, so flags must be set before markers are cut.
        // "<tttt>1:30</tttt>   Rest" flags 17 characters; the cuts leave "1:30   Rest" with the
        // first 4 flagged.
        for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
            tagged.styled[i] = true;
    }
    // Only the opening marker decides the flag; a lone closing one is removed without counting as
    // a time tag.
    tagged.hasTimeTags = removeAll(tagged.text, tagged.styled, kOpen);
    removeAll(tagged.text, tagged.styled, kClose);
    return tagged;
}

QString TimingNoteTags::copySpecialText(const TimingNoteTagged& tagged)
{
    QString out;
    for (const TimingNoteRun& run : tagged.runs()) {
        if (run.tag)
            continue;
        // Only spaces and tabs are trimmed, so line breaks inside and around a note survive.
        out.append(trimmedOfSpacesAndTabs(run.text));
    }
    return out;
}

QString TimingNoteTags::copyText(const TimingNoteTagged& tagged)
{
    const QString three = QStringLiteral("   ");
    QString out;
    for (const TimingNoteRun& run : tagged.runs()) {
        if (run.text.isEmpty() || run.text == QStringLiteral(" "))
            continue;
        // The exact match must come before the prefix test, which three lone spaces would also
        // pass. "1:30", "   ", "2:00" gives "1:30, 2:00"; "1:30", "   Rest" gives "1:30:\nRest"
        // once the end is trimmed.
        if (run.text == three)
            out.append(QStringLiteral(", "));
        else if (run.text.startsWith(three))
            out.append(QStringLiteral(":\n") + run.text.mid(3) + QLatin1Char('\n'));
        else if (const QString t = run.text.trimmed(); !t.isEmpty())
            out.append(t);
    }
    return out.trimmed();
}

QList<int> TimingNoteTags::ruleLines(int height)
{
    QList<int> lines;
    // A height of 100 gives n = 3 and lines at 29, 52 and 75; below 43 there are none.
    const int n = height > 20 ? (height - 20) / 23 : 0;
    for (int k = 0; k < n; ++k)
        lines.append(29 + 23 * k);
    return lines;
}

QMimeData* TimingNoteTags::copyMimeData(const TimingNoteTagged& tagged)
{
    if (!tagged.hasTimeTags)
        return nullptr;
    // The object has no parent, so the caller must take ownership.
    auto* data = new QMimeData;
    data->setText(copyText(tagged));
    return data;
}

void TimingNoteTags::copySpecialToClipboard(const TimingNoteTagged& tagged)
{
    QGuiApplication::clipboard()->setText(copySpecialText(tagged));
}

void TimingNoteTags::paintCard(QPainter& painter, double width, double height, const QColor& paper,
                               std::initializer_list<CardShadow> shadow)
{
    // The half-pixel inset centres the one-pixel outline on whole pixels, and the 9 pixels left
    // below give the shifted shadows room.
    const QRectF card = QRectF(1, 0, width - 2, height - 9).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 2.6, 2.6);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CardShadow& fill : shadow)
        painter.fillPath(path.translated(0, fill.dy), QColor::fromRgbF(0, 0, 0, fill.alpha));
    painter.fillPath(path, paper);
    painter.setPen(QColor::fromRgbF(0.4, 0.4, 0.4, 0.3));
    painter.drawPath(path);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor rule = QColor::fromRgbF(0.223, 0.32, 0.22, 0.12);
    for (int y : ruleLines(int(height)))
        painter.fillRect(QRectF(2, y, width - 4, 1), rule);
}
