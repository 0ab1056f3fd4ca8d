// The width limit of task names edited in the task tree: a name must measure under 517
// points in the 13-point UI font (whatever font the field shows). Pure decisions; the name
// field applies them to every change its editor is about to make (HVTaskNameValidator).
//
// A change is allowed when the text it gives measures under 517 points or is narrower than
// the text before. Otherwise a typed character (a replacement of fewer than 2 characters)
// is refused with the refusal sound, and a paste is cut: the changed text loses its last
// character, then one character after another while it still measures 517 points or more
// and has 5 characters or more; the cut text replaces the whole text, with the "Pop" cue.
//
// Characters are user-perceived characters (grapheme clusters): a cut never splits a
// surrogate pair or a combining sequence, and an emoji typed through an input method
// counts as one typed character. The limit and its measure are TaskNameWidth's (util/),
// which scripts' names follow too.
#pragma once

#include "util/text/TaskNameWidth.h"

#include <QFont>
#include <QString>

class HVTaskNameLimit
{
public:
    static constexpr double kMaximumWidth = TaskNameWidth::kMaximumWidth;
    // A paste is never cut below this many characters.
    static constexpr int kMinimumCharactersAfterCut = TaskNameWidth::kMinimumCharactersAfterCut;

    enum class Verdict {
        Allow,
        Refuse,   // with the refusal sound
        Replace,  // the whole text becomes `replacement`, with the "Pop" cue
    };
    struct Decision
    {
        Verdict verdict = Verdict::Allow;
        QString replacement;
    };

    // The change of `current` into `proposed` by replacing some range with `replacement`.
    static Decision shouldChangeText(const QString& current, const QString& proposed, const QString& replacement);
    // The paste rule's cut of a changed text.
    static QString cutToFit(const QString& changed);

    // The width of `text` in the measuring font, through TextMeasurer::shared().
    static double widthOf(const QString& text);
    static QFont measuringFont();
    static int characterCount(const QString& text);
    // `text` without its last character (grapheme cluster).
    static QString withoutLastCharacter(const QString& text);

    // The part of `proposed` that replaced a range of `current` (common prefix and suffix
    // taken away), for changes that arrive as whole texts.
    struct Change
    {
        qsizetype start = 0;
        qsizetype removedLength = 0;
        QString replacement;
    };
    static Change difference(const QString& current, const QString& proposed);
};
