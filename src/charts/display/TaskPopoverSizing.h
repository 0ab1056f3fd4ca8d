// The size of the task popover view (HVTaskPopoverView) for its rows: pure arithmetic over
// measured texts, so it is tested without a window.
//
// A row measures its path with the separators " ❯ " removed, then the text after it, plus
// 11 points per separator image (paths of two or three steps); the content is the widest
// row + 40 (the dot column and a margin). A system popover is rows × 26 + 3 high, the
// arrow popover rows × 26 + 4; a view hosted by neither is 0 × 0.
#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class TextMeasurer;

namespace TaskPopoverSizing {

enum class Host { None, SystemPopover, ArrowPopover };

inline const QString kPathSeparator = QStringLiteral(" \u276F ");
constexpr double kRowHeight = 26.0;
constexpr double kSeparatorRoom = 11.0;

// The steps of a full task path (one to three for a task; any other count draws no text).
QStringList steps(const QString& fullPath);
// A row's width: its steps and trailing text measured in `font`, with the separators' room.
double rowWidth(const QString& fullPath, const QString& trailing, const QFont& font, const TextMeasurer& measurer);
// The view's size for the rows' widths in `host`.
QSize size(const QList<double>& rowWidths, Host host);

} // namespace TaskPopoverSizing
