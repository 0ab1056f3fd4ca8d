// The extended-view button in the date picker's bar: it switches the data display column
// off and on by posting "HideDataDisplay" or "ShowDataDisplay" (the sidebar controller and
// the date picker carry them out), and it is asked to toggle by "ToggleDataDisplay" (the
// main menu, the menu-bar panel).
//
// A toggle locks further toggles out for 0.2 s after a click and 1.0 s after the
// notification (on the shared scheduler); a toggle asked for meanwhile is dropped. The
// button's face follows "HVDataDisplayHidden", not its own wish: a hide the sidebar
// controller refuses (the window would be too narrow) leaves the face, and the date
// picker's all-selected flag, as they were. Hidden, the face is "MaximizeButton" with
// "Show extended view"; shown, "MinimizeButton" with "Hide extended view". A column that
// was hidden marks the whole range as selected in the date picker; a column that was shown
// marks it only in the all-time range mode. In full screen the button is hidden.
//
// Main thread only; delayed calls are cancelled when it goes.
#pragma once

#include "mainwindow/chrome/bars/HVStatusbarButton.h"

#include <QObject>
#include <QPointer>

class DatePickerViewInterface;
class HVDelegate;
class HVWindow;
class UserDefaults;

class HVMaxMinButtonController : public QObject
{
    Q_OBJECT

public:
    static constexpr double kClickLockOut = 0.2;
    static constexpr double kNotificationLockOut = 1.0;

    // `app` gives the date picker's manager; `datePicker` may be null (no date picker yet);
    // `defaults`: the standard ones when nullptr.
    HVMaxMinButtonController(HVWindow& window, HVStatusbarButton* button, HVDelegate* app,
                             DatePickerViewInterface* datePicker, UserDefaults* defaults = nullptr);
    ~HVMaxMinButtonController() override;

    void awakeFromNib();
    // The button's click.
    void toggleDataDisplayClicked();
    // "ToggleDataDisplay".
    void toggleDataDisplayClicked2();
    void continueToggle();
    void hideButton();
    void showButton();

    bool isMaximized() const;
    bool currentlyToggeling() const { return m_currentlyToggeling; }
    HVStatusbarButton* toggleDataDisplayButton() const { return m_button; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle(double lockOut);
    void showFace();
    void place();

    HVWindow& m_window;
    QPointer<HVStatusbarButton> m_button;
    HVDelegate* m_app;
    DatePickerViewInterface* m_datePicker;
    UserDefaults* m_defaults;
    bool m_currentlyToggeling = false;
};
