/*
 * Decides from plain values whether a request opens the panel and what its pop-up offers. The menu
 * is built in two passes: the first finds tasks that occur more than once, the second makes the
 * titles, which need that answer for their time suffix. Shortening and measuring text is left to
 * the caller's functions, and no state is kept between calls.
 */
#include "popovers/addnote/AddNoteRules.h"

#include <QSet>

namespace AddNoteRules {

bool opens(int type, int showSetting, bool considerModifierKeys, Qt::KeyboardModifiers modifiers, bool rightMouse)
{
    const int setting = (showSetting >= 0 && showSetting <= 3) ? showSetting : 0;
    const bool stopBit = setting & 1;
    const bool startBit = setting & 2;
    // Alt, or Meta (where the other platform's Control key stood), or a right click.
    const bool keys = considerModifierKeys && (modifiers & (Qt::AltModifier | Qt::MetaModifier));
    // A held key and a right click together invert once; they do not cancel each other out.
    const bool invert = keys || rightMouse;
    switch (type) {
    case 1:
    case 5:
    case 6:
        return true;
    case 2:
        // With setting 2 the start bit is set: a plain request opens the panel, and one with Alt
        // held (true != true) does not.
        return startBit != invert;
    case 3:
        return stopBit != invert;
    case 4:
        // Either bit counts as on here, so settings 1, 2 and 3 behave alike.
        return (stopBit || startBit) ? !invert : invert;
    default:
        return false;
    }
}

namespace {

QString titleOf(const Timing& timing, bool repeated, const Compact& compact, const Measure& width)
{
    QString suffix;
    if (repeated)
        suffix = timing.running ? QStringLiteral(" | %1 - now").arg(timing.start)
                                : QStringLiteral(" | %1 - %2").arg(timing.start, timing.end);
    // The suffix is never shortened; the path gets what is left. A suffix 70 wide leaves 190 of
    // the 260.
    const QString path = compact(timing.components, kTitleWidth - (suffix.isEmpty() ? 0.0 : width(suffix)));
    if (path.isNull())
        return QString();
    return path + suffix;
}

} // namespace

Menu menu(const QList<Timing>& running, const QList<Timing>& recent, const std::optional<Timing>& preferred,
          const Compact& compact, const Measure& width)
{
    Menu result;
    result.numberOfTimings = int(running.size() + recent.size());
    if (result.numberOfTimings == 0)
        return result;
    QSet<const void*> seen, repeated;
    for (const QList<Timing>* list : {&running, &recent})
        for (const Timing& timing : *list) {
            // Timings without a task share the null identity, so two of them count as repeated.
            if (seen.contains(timing.task))
                repeated.insert(timing.task);
            seen.insert(timing.task);
        }
    for (const QList<Timing>* list : {&running, &recent})
        for (const Timing& timing : *list) {
            if (timing.uuid.isNull())
                continue;
            const QString title = titleOf(timing, repeated.contains(timing.task), compact, width);
            if (title.isNull())
                continue;
            // The index is the item's place in the result, not in the input lists, because skipped
            // timings take no place.
            if (preferred && preferred->uuid == timing.uuid)
                result.selected = int(result.items.size());
            result.items.append({timing.uuid, title});
        }
    // A preferred timing that neither list holds goes last. It is not counted in numberOfTimings,
    // nor does it make its task a repeated one.
    if (preferred && result.selected < 0 && !preferred->uuid.isNull()) {
        const QString title = titleOf(*preferred, repeated.contains(preferred->task), compact, width);
        if (!title.isNull()) {
            result.selected = int(result.items.size());
            result.items.append({preferred->uuid, title});
        }
    }
    // Without a preferred timing the first one offered is chosen: the pop-up shows it, and
    // the note typed next is its note.
    if (result.selected < 0 && !result.items.isEmpty())
        result.selected = 0;
    return result;
}

} // namespace AddNoteRules
