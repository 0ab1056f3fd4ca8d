// The add-note panel's decisions without a widget: whether a request opens the panel, the
// items of its timing pop-up, and how far that pop-up's menu may reach.
#pragma once

#include "timer/TimerAddNoteRequests.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <optional>

namespace AddNoteRules {

// Whether a request of `type` opens the panel. `showSetting` is "HVShowAddNoteToTiming"
// (bit 0: after a stop, bit 1: after a start; values outside 0 to 3 count as 0).
// `modifiers` are the keys held at the current event, read only when `considerModifierKeys`;
// Alt or Meta held, or a right-button current event (always read), invert the setting.
bool opens(int type, int showSetting, bool considerModifierKeys, Qt::KeyboardModifiers modifiers,
           bool rightMouse);

// One timing as the pop-up offers it.
struct Timing
{
    QString uuid;          // null: gets no item
    const void* task = nullptr; // identity of its task, for telling repeated tasks apart
    QStringList components;
    bool running = false;
    QString start, end;    // "HH:mm" in the timing's own zone
};

struct Item
{
    QString uuid;
    QString title;
};

struct Menu
{
    QList<Item> items;     // empty: the single item "--"
    int selected = -1;     // index into items (the preferred timing's, else 0); -1 without items
    int numberOfTimings = 0;
};

// `compact(components, width)` shortens a path to fit (null when it cannot);
// `width(text)` measures a suffix. Titles fit 260 points.
using Compact = std::function<QString(const QStringList&, double)>;
using Measure = std::function<double(const QString&)>;
constexpr double kTitleWidth = 260.0;

Menu menu(const QList<Timing>& running, const QList<Timing>& recent, const std::optional<Timing>& preferred,
          const Compact& compact, const Measure& width);

// The height the pop-up's menu may take below the button.
inline int confinementHeight(int numberOfTimings) { return numberOfTimings * 18 + 30; }

} // namespace AddNoteRules
