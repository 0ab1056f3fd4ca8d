// What the idle-time panel's controller (HVIdleTimePanelController) asks of the panel on
// screen (HVIdleTimePanelView; a fake in tests), with the entries of its task pop-up
// (IdlePutAwayItem, the plain data the view shows). Main thread only.
#pragma once

#include <QList>
#include <QString>

class MenuBarPanelWindow;

// One entry of the task pop-up.
struct IdlePutAwayItem
{
    enum class Kind { Item, Separator };
    Kind kind = Kind::Item;
    QString title;
    bool enabled = false;
    int indentation = 0;
    QString uuid;  // the task's uuid on enabled items; empty on headings
    bool operator==(const IdlePutAwayItem&) const = default;
};

// What the controller asks of the panel on screen.
class IdleTimePanelView
{
public:
    virtual ~IdleTimePanelView() = default;
    virtual MenuBarPanelWindow& window() = 0;
    // The idle message ("Your computer has been idle since ...").
    virtual void setMessage(const QString& message) = 0;
    // The titles of the stop and the stop-and-start buttons.
    virtual void setStopTitles(const QString& stop, const QString& stopStart) = 0;
    // Turns on the button of `choice` (0-3) and off the three others.
    virtual void setChoice(int choice) = 0;
    virtual void setResolveEnabled(bool enabled) = 0;
    // Replaces the pop-up's entries; none is chosen.
    virtual void setPutAwayItems(const QList<IdlePutAwayItem>& items) = 0;
    // Shows entry `index` as chosen, without telling the controller.
    virtual void showPutAwayItemChosen(int index) = 0;
    // Return clicks the resolve button, which takes the keyboard focus.
    virtual void makeResolveButtonDefault() = 0;
};
