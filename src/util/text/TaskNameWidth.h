// The width limit of task names: a name must measure under 517 points in the 13-point UI
// font (whatever font a field shows it in). The task tree's name field applies it to every
// edit (HVTaskNameLimit); names that come from scripts are cut to it (fitted()).
//
// Characters are user-perceived characters (grapheme clusters): a cut never splits a
// surrogate pair or a combining sequence. Widths come from TextMeasurer::shared().
#pragma once

#include <QFont>
#include <QString>

namespace TaskNameWidth {

inline constexpr double kMaximumWidth = 517;
// A cut never leaves fewer characters than this.
inline constexpr int kMinimumCharactersAfterCut = 4;

QFont measuringFont();
// The width of `text` in the measuring font.
double widthOf(const QString& text);
bool fits(const QString& text);
int characterCount(const QString& text);
// `text` without its last character.
QString withoutLastCharacter(const QString& text);
// `text` when it fits, else its longest beginning (whole characters) that does, but never
// fewer than kMinimumCharactersAfterCut characters. A few measurements, however long the
// text: callers bound its length first.
QString fitted(const QString& text);

} // namespace TaskNameWidth
