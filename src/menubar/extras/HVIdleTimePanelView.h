// The idle-time panel on screen: a panel window (HVMenuBarPanel, "idle") under the status
// item with the idle message, the four choices (continue, stop and start, stop, assign the
// idle time to a task chosen in a pop-up) and the resolve button. It shows what
// HVIdleTimePanelController tells it and passes the user's clicks back; it decides nothing.
// Main thread only; the controller must outlive the view or be unset.
#pragma once

#include "menubar/extras/HVIdleTimePanelController.h"
#include "menubar/panel/window/HVMenuBarPanel.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class HVIdleTimePanelView : public IdleTimePanelView
{
public:
    explicit HVIdleTimePanelView(HVMenuBarPanel::ItemGeometry itemGeometry);
    ~HVIdleTimePanelView() override;

    void setController(HVIdleTimePanelController* controller) { m_controller = controller; }
    HVMenuBarPanel& panel() { return *m_panel; }

    QLabel* messageLabel() const { return m_message; }
    // The choice buttons by choice number (0 continue, 1 stop and start, 2 stop, 3 assign).
    QRadioButton* choiceButton(int choice) const;
    QComboBox* putAwayPopUp() const { return m_popUp; }
    QPushButton* resolveButton() const { return m_resolve; }

    // ---- IdleTimePanelView ------------------------------------------------------------------------
    MenuBarPanelWindow& window() override { return *m_panel; }
    void setMessage(const QString& message) override;
    void setStopTitles(const QString& stop, const QString& stopStart) override;
    void setChoice(int choice) override;
    void setResolveEnabled(bool enabled) override;
    void setPutAwayItems(const QList<IdlePutAwayItem>& items) override;
    void showPutAwayItemChosen(int index) override;
    void makeResolveButtonDefault() override;

private:
    HVIdleTimePanelController* m_controller = nullptr;
    QWidget* m_content;
    std::unique_ptr<HVMenuBarPanel> m_panel;
    QLabel* m_heading;
    QLabel* m_message;
    QRadioButton* m_choices[4];
    QButtonGroup* m_group;
    QComboBox* m_popUp;
    QPushButton* m_resolve;
};
