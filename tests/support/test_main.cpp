// Entry routine of every test program: a GUI application on the offscreen
// platform, standard paths of this process alone, and a check that fails the
// running test on any QML warning.
#include "my_app.h"
#include "platform/feedback/feedback.h"
#include "support/qml_warnings.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The feedback service outlives each test: a snackbar one test left showing
// would lie over the next test's page and take its taps.
class HideLeftSnackbar : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { nestvale::Feedback::instance().hideSnackbar(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test programs run side by side: each keeps its preferences, database and
    // caches in a directory of its own, so one never reads what another wrote.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale-tests"));
    QGuiApplication::setOrganizationName(QStringLiteral("nestvale"));
    nestvale::MyApp::prepareStyle();
    ::testing::InitGoogleTest(&argc, argv);
    nestvale::test::installQmlWarningCheck();
    ::testing::UnitTest::GetInstance()->listeners().Append(new HideLeftSnackbar);
    return RUN_ALL_TESTS();
}
