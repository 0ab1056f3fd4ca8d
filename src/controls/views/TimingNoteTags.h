// The time tags of a combined timing note (a daily set's notes, each after its duration
// marked "<tttt>duration</tttt>"), and the texts copied from it, with no widget: the notes
// views of the timings table and of the popovers style the tags and answer Copy and Copy
// Special by these rules.
//
// A tag with 1 to 9 characters inside is styled; every marker goes, styled or not (empty
// tags and longer ones lose their markers unstyled). Copy Special copies the notes alone;
// Copy turns "duration   note" into "duration:\nnote" and two durations in a row into
// "a, b".
#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

class QColor;
class QPainter;

struct TimingNoteRun
{
    QString text;
    // A styled duration.
    bool tag = false;
};

struct TimingNoteTagged
{
    // The text without markers.
    QString text;
    // Per character of `text`: inside a styled tag.
    QList<bool> styled;
    // At least one "<tttt>" was present.
    bool hasTimeTags = false;

    // Runs of equal styling, from the start.
    QList<TimingNoteRun> runs() const;
};

class QMimeData;

class TimingNoteTags
{
public:
    static TimingNoteTagged parse(const QString& combined);
    static QString copyText(const TimingNoteTagged& tagged);
    static QString copySpecialText(const TimingNoteTagged& tagged);
    // What the note views copy: the clipboard data of a copy (nullptr for a note without
    // time tags: the text edit's own copy), and Copy Special put on the clipboard.
    static QMimeData* copyMimeData(const TimingNoteTagged& tagged);
    static void copySpecialToClipboard(const TimingNoteTagged& tagged);
    // The y of the note card's ruled lines for a view of `height`.
    static QList<int> ruleLines(int height);
    // The card behind a note view of `width` × `height`: its shadow (fills of the card's
    // outline moved down by `dy`, black at `alpha`), the paper colour, the outline and the
    // faint ruled lines.
    struct CardShadow
    {
        double dy;
        double alpha;
    };
    static void paintCard(QPainter& painter, double width, double height, const QColor& paper,
                          std::initializer_list<CardShadow> shadow);
};
