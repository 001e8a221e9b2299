// Entry routine of every test program: a GUI application on the offscreen
// platform, isolated standard paths, and a check that fails the running test
// on any QML warning.
#include "my_app.h"
#include "support/qml_warnings.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale-tests"));
    QGuiApplication::setOrganizationName(QStringLiteral("nestvale"));
    nestvale::MyApp::prepareStyle();
    ::testing::InitGoogleTest(&argc, argv);
    nestvale::test::installQmlWarningCheck();
    return RUN_ALL_TESTS();
}
