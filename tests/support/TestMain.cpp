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
    return RUN_ALL_TESTS();
}
