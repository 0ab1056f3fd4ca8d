// Fakes of the hot keys' neighbours: a hot-key centre that records registrations and can be
// told to refuse, a calendar of the test's choice, an alert window that records what it
// showed, a status item view that shows a task, and an add-note controller that records
// requests.
#pragma once

#include "app/hotkeys/CalendarLockAlert.h"
#include "app/hotkeys/CalendarProvider.h"
#include "app/hotkeys/GlobalHotKeyCenter.h"
#include "timer/TimerAddNoteRequests.h"

#include "ShellFakes.h"

#include <QHash>
#include <QSet>

class FakeHotKeyCenter : public GlobalHotKeyCenter
{
public:
    bool registerHotKey(const QString& identifier, const QKeySequence& combination,
                        std::function<void()> action) override
    {
        // The old entry goes before the refusal check, so a refused replacement leaves the
        // identifier without a hot key instead of with its former combination.
        unregisterHotKey(identifier);
        if (refused.contains(combination))
            return false;
        registered.insert(identifier, {combination, std::move(action)});
        return true;
    }
    void unregisterHotKey(const QString& identifier) override { registered.remove(identifier); }
    std::optional<QKeySequence> hotKeyWithIdentifier(const QString& identifier) const override
    {
        const auto it = registered.constFind(identifier);
        return it == registered.cend() ? std::nullopt : std::optional<QKeySequence>(it->first);
    }
    void pause() override {}
    void resume() override {}
    // Presses the combination registered under `identifier`; false when none is.
    bool press(const QString& identifier)
    {
        const auto it = registered.constFind(identifier);
        if (it == registered.cend())
            return false;
        // Called in place from the hash, so the action must not change registered while it runs.
        it->second();
        return true;
    }
    // Keyed by identifier, so two identifiers may hold the same combination here.
    QHash<QString, QPair<QKeySequence, std::function<void()>>> registered;
    // Looked at only while registering; a combination added later does not drop an existing entry.
    QSet<QKeySequence> refused;
};

class FakeCalendar : public CalendarProvider
{
public:
    QString currentCalendarIdentifier() const override { return identifier; }
    QString identifier = kGregorian;
};

class FakeCalendarLockAlert : public CalendarLockAlert
{
public:
    void show(const QString& text) override
    {
        // Texts pile up and close() keeps them, so the list size is the number of shows.
        shownTexts << text;
        visible = true;
    }
    void close() override
    {
        // Counts a close even when nothing was visible.
        ++closes;
        visible = false;
    }
    bool isVisible() const override { return visible; }
    QStringList shownTexts;
    int closes = 0;
    bool visible = false;
};

class ShowingStatusItemView : public FakeStatusItemView
{
public:
    QString currentSelectedTaskUUID() const override { return shownUUID; }
    void showRecentTasks() override { ++recentTasksShown; }
    QString shownUUID;
    int recentTasksShown = 0;
};

class ShowingMenubarController : public MenubarControllerInterface
{
public:
    StatusItemViewInterface* statusItemView() override { return &view; }
    void close() override {}
    // Held by value: the pointer from statusItemView() is valid only as long as this controller.
    ShowingStatusItemView view;
};

class RecordingAddNoteRequests : public TimerAddNoteRequests
{
public:
    void setTiming(HVCDTiming*) override {}
    void openAddTimingNotePanelWithType(HVAddNoteType type, HVCDTiming* timing, bool considerModifierKeys) override
    {
        // The type is kept as a plain int so that tests compare it with numbers; a null timing is
        // recorded as it comes.
        requests.append({int(type), timing, considerModifierKeys});
    }
    struct Request
    {
        int type;
        HVCDTiming* timing;
        bool considerModifierKeys;
    };
    QList<Request> requests;
};
