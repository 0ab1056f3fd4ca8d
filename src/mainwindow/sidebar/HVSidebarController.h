// The sidebar's controller: it builds the data display the sidebar chooses and tears down
// the one before, and hides and shows the whole display column (sidebar and display) when
// the extended-view button asks ("HideDataDisplay", "ShowDataDisplay").
//
// The four displays (HVSelectedDataDisplay 0…3): the timings table, the pie, the bar and
// the line chart, made by the view factory under the names of DataDisplayResources; the
// export button's tool tip follows the display shown. The display's view fills the column
// (the container); the container's own views (the empty-display message "logo", the
// "exportButton" and the focus indicator "3") stay across every switch, everything else in
// the container belongs to the display and goes with it.
//
// Switching: the old display goes at once, the new one is made 0.1 s later; meanwhile the
// sidebar takes no other choice. Choosing the pie while the old display had the focus
// gives the focus to the task tree, choosing another display gives it to the new display.
// The first display is made 1.5 s after the window loaded (not while the column is
// hidden), and the sidebar takes choices 0.75 s after that. A stored value outside 0…3
// shows no display (the sidebar shows row 0) and lets the user choose.
//
// Hiding is refused, with nothing changed, when the window would become narrower than 520
// points (DataDisplayColumn); otherwise it drops the display, takes the column's width off
// the window, applies the hidden size limits (no full screen) and sets
// "HVDataDisplayHidden". Showing widens the window by the display's earlier width, applies
// the shown limits and loads the display again; the column (display, message and focus
// indicator) fades in over 0.2 s. Hiding and showing tell whether the column changed.
//
// The export button's icon is the main window's "HVExportButton" artwork; the button is
// disabled on "ShowLogo" (the display has nothing to export) and enabled on "HideLogo".
//
// Main thread only. Delayed calls run on the shared scheduler and are cancelled when the
// controller goes; it must go before the window. When it goes it stores the display shown
// under "HVSelectedDataDisplay" and posts "ReleaseHostingView".
#pragma once

#include "mainwindow/sidebar/HVSideBar.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"

#include "app/interfaces/DataDisplayInterfaces.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class HVDataDisplayViewController;
class FadeEffect;
class QVariantAnimation;
class HVWindow;
class UserDefaults;

class HVSidebarController : public QObject, public HVSideBarDelegate
{
    Q_OBJECT

public:
    using DisplayFactory =
        std::function<std::unique_ptr<DataDisplayInterface>(const QString& resourceName, const DataDisplayHost& host)>;

    static inline const QStringList kExportToolTips{
        QStringLiteral("Export selected tasks and timings"), QStringLiteral("Export pie chart"),
        QStringLiteral("Export bar chart"), QStringLiteral("Export line chart")};
    static constexpr double kInitialLoadDelay = 1.5;
    static constexpr double kContinueDelay = 0.1;
    static constexpr double kAllowSelectDelay = 0.75;
    static constexpr int kFadeInMs = 200;

    // Builds the sidebar (in the window's sidebar column) and the export button (in the
    // display's bar). `factory` may be empty (no displays). `defaults`: the standard ones
    // when nullptr.
    HVSidebarController(HVWindow& window, DisplayFactory factory, UserDefaults* defaults = nullptr);
    ~HVSidebarController() override;
    HVSidebarController(const HVSidebarController&) = delete;
    HVSidebarController& operator=(const HVSidebarController&) = delete;

    // Sets the column up by "HVDataDisplayHidden" and schedules the first display.
    void awakeFromNib();
    void initiallyLoadDataDisplay();
    void allowSelect();
    bool hideDataDisplay();
    bool showDataDisplay();

    void sideBar_didSelectButton(HVSideBar* sideBar, long long row) override;
    void continueSelectButton(long long row);

    double previousDataDisplayWidth() const { return m_previousDataDisplayWidth; }
    HVDataDisplayViewController* viewController() const { return m_viewController.get(); }
    HVSideBar* sideBar() const { return m_sideBar; }
    QWidget* sideBarContainer() const { return m_sideBarContainer; }
    HVStatusbarButton* exportButton() const { return m_exportButton; }
    // The column's opacity while it fades in after showing (1 otherwise).
    double dataDisplayAlpha() const;
    // Jumps a running fade-in to its end (tests).
    void finishAnimations();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* container() const;
    // The display's own views leave the container; the column's own stay.
    void removeDisplaySubviews();
    void releaseDisplay();
    // Makes the display `row` (0…3) and puts it into the container.
    void loadDisplay(int row);
    void pinView();
    void placeExportButton();
    bool focusIsOnWindowItself() const;
    void fadeInColumn();
    void stopFadeIn();

    HVWindow& m_window;
    DisplayFactory m_factory;
    UserDefaults* m_defaults;
    double m_previousDataDisplayWidth;
    std::unique_ptr<HVDataDisplayViewController> m_viewController;
    QPointer<QWidget> m_sideBarContainer;
    QPointer<HVSideBar> m_sideBar;
    QPointer<HVStatusbarButton> m_exportButton;
    QPointer<FadeEffect> m_fade;
    QPointer<QVariantAnimation> m_fadeAnimation;
};
