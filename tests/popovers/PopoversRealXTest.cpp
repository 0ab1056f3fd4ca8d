// The colour picker and the add-timing popover on a real X server under a window manager
// (openbox, no compositing: the popover's window is cut to its outline), shown beside
// their target as the task tree and the month list show them. Every part of their content
// shows on the screen: the parts at their top and bottom are where a cut would fall.
// Screenshots under the build folder's test-artifacts/.
#include "PopoversFixture.h"
#include "support/TestPaths.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include "controls/buttons/HVTaskColorButton.h"
#include "controls/fields/HVColorPickerHexTextField.h"
#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/durationpicker/HVDurationPickerWithBackground.h"
#include "popovers/addtiming/HVAddTimingPopoverViewController.h"
#include "popovers/addtiming/HVAddTimingTimePicker.h"
#include "popovers/colour/HVColorPickerFavoriteButton.h"
#include "popovers/colour/HVColorPickerPopoverController.h"
#include "popovers/colour/HVColorPickerPopoverView.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/notes/HVPopoverNotesTextView.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace {

const QColor kBehind(0, 0, 255); // the window under the popovers

TEST(PopoversOnRealX, ColourPickerAndAddTimingPopoverShowWhole)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startWindowManager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
        << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("PopoversOnRealXChild.DISABLED_ShowWhole")));
}

// The keyboard focus as the toolkit's connection to the X server sees it come and go. When a
// window of ours loses the focus and no other window of ours gets it soon after, the toolkit
// takes the application for left and closes every pop-up. On a loaded machine the window
// manager may hand the focus back to the window a closed popover pointed into well after
// that: a popover shown meanwhile closed as it showed.
class XFocusWatch : public QAbstractNativeEventFilter
{
public:
    XFocusWatch() { QAbstractEventDispatcher::instance()->installNativeEventFilter(this); }
    ~XFocusWatch() override { QAbstractEventDispatcher::instance()->removeNativeEventFilter(this); }
    XFocusWatch(const XFocusWatch&) = delete;
    XFocusWatch& operator=(const XFocusWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & ~0x80;
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            m_seen += (kind == XCB_FOCUS_IN ? " in " : " out ") + std::to_string(focus->event) + " (detail "
                      + std::to_string(focus->detail) + ", mode " + std::to_string(focus->mode) + ")";
            // The toolkit passes over these: the pointer is in a window, the focus elsewhere.
            if (focus->detail != XCB_NOTIFY_DETAIL_POINTER)
                m_focusedWindow = kind == XCB_FOCUS_IN ? focus->event : XCB_NONE;
        }
        return false;
    }

    // Waits until the X server gives `window` the keyboard focus and the toolkit has read
    // that it came: no focus left a window of ours without coming back.
    ::testing::AssertionResult waitForFocusOn(QWidget& window)
    {
        QString focused;
        ::testing::AssertionResult waited =
            hvtest::waitFor("the window manager to give the window the keyboard focus back", [&] {
                focused.clear();
                return XvfbSession::xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}, &focused)
                       && focused.toULongLong() == window.winId() && m_focusedWindow == xcb_window_t(window.winId())
                       && window.isActiveWindow();
            });
        if (!waited)
            waited << " (the server's focus " << focused.toStdString() << ", the window " << window.winId()
                   << ", active " << window.isActiveWindow() << "; the focus came and went:" << m_seen << ")";
        return waited;
    }

private:
    xcb_window_t m_focusedWindow = XCB_NONE;
    std::string m_seen;
};

class PopoversOnRealXChild : public PopoversFixture
{
protected:
    // The fixture's window, moved to `geometry` as it shows, and shown. It is not hidden and
    // shown again: the toolkit's widgets take a hidden window for inactive at once, and when
    // the window manager's focus came back before the toolkit's own wait for it ran out, the
    // window stayed inactive for the widgets while the server gave it the focus.
    ::testing::AssertionResult showAnchorAt(const QRect& geometry)
    {
        anchor.setGeometry(geometry);
        if (!QTest::qWaitForWindowExposed(&anchor, hvtest::kRealXPatienceMs))
            return ::testing::AssertionFailure() << "waited for the window to show; it did not";
        return hvtest::waitFor("the window manager to give the window its size",
                               [&] { return anchor.size() == geometry.size(); });
    }
    // Clicks where `aim` says the widget is (on the screen) until `focused` holds. On a
    // loaded machine the window manager may still move the window, and the popover that
    // follows it, after the click was aimed: such a click missed, and goes again to where the
    // widget is now. A click that met the widget where it stood and gave it no focus fails.
    static ::testing::AssertionResult clickUntilFocused(const std::function<QPoint()>& aim,
                                                       const std::function<bool()>& focused, const std::string& what)
    {
        for (int aimedAgain = 0; aimedAgain < 5; ++aimedAgain) {
            const QPoint aimed = aim();
            if (!XvfbSession::clickAt(aimed))
                return ::testing::AssertionFailure() << "xdotool failed; install the xdotool package (scripts/setup.sh)";
            bool moved = false;
            const ::testing::AssertionResult waited = hvtest::waitFor(
                what + " to take the focus from a click at " + std::to_string(aimed.x()) + "," + std::to_string(aimed.y()),
                [&] {
                    moved = aim() != aimed;
                    return focused() || moved;
                });
            if (focused())
                return ::testing::AssertionSuccess();
            if (!moved) {
                ::testing::AssertionResult failed = waited;
                failed << " (it stood there all along; the screen is in popovers-real-x-missed-click.png)";
                hvtest::grabSettledScreen().save(hvtest::artifactsDir() + QStringLiteral("/popovers-real-x-missed-click.png"));
                return failed;
            }
        }
        return ::testing::AssertionFailure() << what << " kept moving under the clicks";
    }
    // The widget's point on the screen shows the widget, not the window behind the popover.
    static void expectOnScreen(const QImage& screen, QWidget* widget, QPoint at, const char* what)
    {
        const QPoint onScreen = widget->mapToGlobal(at);
        EXPECT_NE(screen.pixelColor(onScreen), kBehind) << what << " at " << onScreen.x() << "," << onScreen.y();
    }
    // The screen once every given point shows its widget (the checks that follow look at
    // these points), or when the real-X patience ran out: on a loaded machine the window
    // manager maps and the popover paints well after the window is exposed.
    static QImage grabScreen(const QString& name, const std::vector<std::pair<QWidget*, QPoint>>& points)
    {
        const QImage screen = hvtest::grabScreenWhen([&](const QImage& shown) {
            return std::ranges::all_of(points, [&](const auto& point) {
                return shown.pixelColor(point.first->mapToGlobal(point.second)) != kBehind;
            });
        });
        screen.save(hvtest::artifactsDir() + QStringLiteral("/popovers-real-x-") + name + QStringLiteral(".png"));
        return screen;
    }
};

TEST(PopoversOnRealX, TimesAreTypedIntoTheAddTimingPopover)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startWindowManager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
        << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("PopoversOnRealXChild.DISABLED_TypedTimes")));
}

TEST_F(PopoversOnRealXChild, DISABLED_ShowWhole)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    XFocusWatch focus;
    QPalette blue = anchor.palette();
    blue.setColor(QPalette::Window, kBehind);
    anchor.setPalette(blue);
    anchor.setAutoFillBackground(true);
    ASSERT_TRUE(showAnchorAt(QRect(20, 20, 900, 700)));
    hvtest::grabScreenWhen(
        [&](const QImage& shown) { return shown.pixelColor(anchor.mapToGlobal(QPoint(450, 350))) == kBehind; });
    // The popovers close when neither they nor their window is active: on a loaded machine
    // the window manager activates the new window well after it shows, and one shown
    // before that closed again at once.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&anchor, hvtest::kRealXPatienceMs))
        << "waited for the window manager to activate the window";
    ASSERT_TRUE(focus.waitForFocusOn(anchor));

    // The colour picker beside a task's swatch.
    auto* swatch = new HVTaskColorButton(&anchor);
    swatch->setGeometry(40, 300, 25, 16);
    swatch->setColor(QColor(200, 30, 150));
    swatch->show();
    HVColorPickerPopoverController picker(defaults(), {});
    picker.setOriginTaskColorButton(swatch);
    picker.showRelativeToButton(swatch);
    picker.setHexText(QStringLiteral("C81E96"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.popover()->popoverWindow(), hvtest::kRealXPatienceMs));
    ASSERT_TRUE(picker.isShown()) << "the picker closed as it showed";
    ASSERT_EQ(picker.popover()->arrowDirection(), unsigned(ArrowPopover::ArrowLeft));
    HVColorPickerPopoverView* view = picker.view();
    std::vector<std::pair<QWidget*, QPoint>> pickerPoints{{view, QPoint(view->width() / 2, 12)},
                                                          {view->hexField(), view->hexField()->rect().center()}};
    for (HVColorPickerFavoriteButton* favorite : view->favorites())
        pickerPoints.emplace_back(favorite, favorite->rect().center());
    QImage screen = grabScreen(QStringLiteral("colour-picker"), pickerPoints);
    expectOnScreen(screen, view, QPoint(view->width() / 2, 12), "the spectrum's top");
    expectOnScreen(screen, view->hexField(), view->hexField()->rect().center(), "the hex field");
    for (HVColorPickerFavoriteButton* favorite : view->favorites())
        expectOnScreen(screen, favorite, favorite->rect().center(), "a favourite");
    picker.close();
    // The picker had the focus: the window manager gives it back to the window.
    ASSERT_TRUE(focus.waitForFocusOn(anchor)) << "once the picker closed";

    // The add-timing popover beside a day.
    clock().setNow(utcDate(2017, 3, 5, 12));
    HVAddTimingPopoverViewController addTiming;
    addTiming.setTask(a1);
    addTiming.showRelativeToRect(QRect(40, 300, 30, 30), &anchor);
    ArrowPopoverController* popover = addTiming.popover().popover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popoverWindow(), hvtest::kRealXPatienceMs));
    ASSERT_EQ(popover->arrowDirection(), unsigned(ArrowPopover::ArrowLeft));
    QPushButton* add = addTiming.addTimingButton();
    HVPopoverNotesTextView* notes = addTiming.popover().notesView();
    QWidget* content = popover->contentView();
    screen = grabScreen(QStringLiteral("add-timing"),
                        {{add, add->rect().center()},
                         {notes, QPoint(notes->width() / 2, notes->height() - 3)},
                         {content, QPoint(content->width() / 2, 2)},
                         {content, QPoint(content->width() / 2, content->height() - 2)}});
    expectOnScreen(screen, add, add->rect().center(), "the Add button");
    expectOnScreen(screen, notes, QPoint(notes->width() / 2, notes->height() - 3), "the notes' last row");
    expectOnScreen(screen, content, QPoint(content->width() / 2, 2), "the content's top");
    expectOnScreen(screen, content, QPoint(content->width() / 2, content->height() - 2), "the content's bottom");
    addTiming.close();
}

// A click into the add-timing popover's start field and 1400 typed on the keyboard: the
// start is 14:00 (the end follows); Return at no duration refuses; an hour typed into the
// duration and Return add the timing.
TEST_F(PopoversOnRealXChild, DISABLED_TypedTimes)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    XFocusWatch focus;
    ASSERT_TRUE(showAnchorAt(QRect(20, 20, 600, 500)));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&anchor, hvtest::kRealXPatienceMs))
        << "waited for the window manager to activate the window";
    ASSERT_TRUE(focus.waitForFocusOn(anchor));
    clock().setNow(utcDate(2017, 3, 5, 12));
    HVAddTimingPopoverViewController addTiming;
    addTiming.setTask(a1);
    addTiming.showRelativeToRect(QRect(40, 200, 30, 30), &anchor);
    ArrowPopoverController* popover = addTiming.popover().popover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popoverWindow(), hvtest::kRealXPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->popoverWindow()->isActiveWindow(); }, hvtest::kRealXPatienceMs))
        << "waited for the popover to take the focus";
    HVAddTimingTimePicker* start = addTiming.startTimePicker();
    auto* edit = start->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    // On the hour's first digit (the text stands centred).
    const QFontMetrics metrics(edit->font());
    const auto onHour = [&] {
        const int left = (edit->width() - metrics.horizontalAdvance(edit->text())) / 2;
        return edit->mapToGlobal(QPoint(left + 2, edit->height() / 2));
    };
    ASSERT_TRUE(clickUntilFocused(onHour, [&] { return start->hasFocus(); }, "the start"));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"),
                                      QStringLiteral("1400")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return start->dateValue() == utcDate(2017, 3, 5, 14); }, hvtest::kRealXPatienceMs))
        << "the start shows " << start->text().toStdString();
    EXPECT_EQ(addTiming.endTimePicker()->dateValue(), utcDate(2017, 3, 5, 14));
    hvtest::grabSettledScreen().save(hvtest::artifactsDir() + QStringLiteral("/popovers-real-x-typed-start.png"));

    // Return at no duration: the refusal, nothing added, the popover stays.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return feedback.refusalCount() == 1; }, hvtest::kRealXPatienceMs));
    EXPECT_TRUE(addTiming.isShown());
    EXPECT_TRUE(a1->timings().isEmpty());

    // A click on the duration's hours, 1 and Return: added.
    QWidget* hours = addTiming.durationPicker()->hours();
    ASSERT_TRUE(clickUntilFocused([&] { return hours->mapToGlobal(hours->rect().center()); },
                                  [&] { return hours->hasFocus(); }, "the duration's hours"));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"),
                                      QStringLiteral("1"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a1->timings().isEmpty(); }, hvtest::kRealXPatienceMs)) << "Return added nothing";
    ASSERT_EQ(a1->timings().size(), 1);
    EXPECT_EQ(a1->timings().first()->startDate(), utcDate(2017, 3, 5, 14));
    EXPECT_EQ(a1->timings().first()->endDate(), utcDate(2017, 3, 5, 15));
    EXPECT_FALSE(addTiming.isShown());
}

} // namespace
