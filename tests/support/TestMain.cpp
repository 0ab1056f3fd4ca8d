// Entry point of every test executable: the application object on the offscreen
// platform, a pinned locale, then GoogleTest. Tests of the layers below the windows get a
// QGuiApplication (they must run without Qt Widgets); the view folders' tests a
// QApplication with the window layer's defaults (message boxes, the desktop's beep).
#ifdef HV_TEST_WIDGETS
#include "platform/widgets/WidgetDefaults.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QLocale>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define HV_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef HV_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
#ifdef HV_TEST_WIDGETS
    WidgetDefaults::install();
#endif
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef HV_TEST_LEAK_CHECK
    // The leak check runs here, once, while the application and Qt's threads still stand:
    // whatever a test leaked is out of reach already. Run at exit, it now and then found a
    // call that Qt's D-Bus thread had queued as the application went, still in that
    // thread's hands, and reported it as a leak.
    __lsan_do_leak_check();
#endif
    return result;
}
