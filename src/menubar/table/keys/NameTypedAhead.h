// The panel table's keys between an accepted add and its name editor (see
// MenuBarTableKeyMap for the keys themselves). Plain value type; time comes from the caller.
#pragma once

#include "platform/Date.h"

#include <QString>
#include <Qt>

#include <optional>

// The typing between an accepted add (Ctrl+N, Ctrl++) and the opening of the new row's name
// editor. The row is made and its editor opens some tenths of a second later (after the list
// scrolls to its top), and a quick typist has begun the name by then: sent on as usual, the
// letters would narrow the list through the search field and a blank would start the selected
// task's timer. Printable text, Backspace and Return or Enter are kept instead; the editor
// then starts with the kept text in place of the selected "Untitled Task", and a kept Return
// ends the edit. Any other key, and the end of the editor's wait, end the keeping; so does
// kLimit seconds without the editor.
class NameTypedAhead
{
public:
    static constexpr double kLimit = 5.0;
    struct Typed
    {
        QString text;
        bool returnPressed = false;
    };

    // An add was accepted: its name editor is on its way.
    void begin(Date now);
    bool isActive(Date now) const;
    // Whether the key belongs to the coming name (then it is kept); false: the key takes its
    // usual course (a key that is not text ends the keeping).
    bool take(int key, Qt::KeyboardModifiers modifiers, const QString& text, Date now);
    // What was kept; the keeping ends.
    Typed finish();
    void cancel() { *this = NameTypedAhead(); }

private:
    std::optional<Date> m_began;
    Typed m_typed;
};
