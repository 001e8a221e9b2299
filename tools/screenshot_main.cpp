// Renders one route to a PNG: nestvale_screenshot ROUTE FILE.png [--arg JSON] [--locale xx_YY]
// [--size WxH] [--wait MS]. Runs the normal start-up against a throw-away data directory.
#include "my_app.h"
#include "platform/navigation/router.h"
#include "platform/registry/service_registry.h"
#include "startup.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale-screenshot"));
    QGuiApplication::setOrganizationName(QStringLiteral("nestvale"));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("route"), QStringLiteral("route to open"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("PNG file to write"));
    QCommandLineOption argOption(QStringLiteral("arg"), QStringLiteral("route argument as JSON"), QStringLiteral("json"));
    QCommandLineOption localeOption(QStringLiteral("locale"), QStringLiteral("locale, e.g. en_US"), QStringLiteral("locale"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("window size WxH"), QStringLiteral("size"),
                                  QStringLiteral("420x820"));
    QCommandLineOption waitOption(QStringLiteral("wait"), QStringLiteral("ms to wait after opening"), QStringLiteral("ms"),
                                  QStringLiteral("800"));
    parser.addOptions({argOption, localeOption, sizeOption, waitOption});
    parser.addHelpOption();
    parser.process(app);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2) {
        parser.showHelp(2);
    }
    const QString route = pos[0];
    const QString file = pos[1];
    QVariant argument;
    if (parser.isSet(argOption))
        argument = QJsonDocument::fromJson(parser.value(argOption).toUtf8()).toVariant();
    const QStringList size = parser.value(sizeOption).split(u'x');

    std::unique_ptr<nestvale::MyApp> myApp;
    int exitCode = 0;
    auto run = [&]() -> QCoro::Task<> {
        try {
            auto result = co_await nestvale::startUp(nestvale::ServiceRegistry::instance());
            std::optional<QLocale> locale = result.savedLocale;
            if (parser.isSet(localeOption))
                locale = QLocale(parser.value(localeOption));
            // Open the route directly (no splash hop).
            myApp = std::make_unique<nestvale::MyApp>(route, locale);
            nestvale::Router::instance().setAnimationsEnabled(false);
            myApp->build();
            if (argument.isValid())
                nestvale::Router::instance().offAll(route, argument);
            myApp->window()->resize(size.value(0).toInt(), size.value(1).toInt());
            QTimer::singleShot(parser.value(waitOption).toInt(), [&]() {
                const QImage image = myApp->window()->grabWindow();
                if (!image.save(file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    exitCode = 1;
                }
                QCoreApplication::exit(exitCode);
            });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "screenshot failed: %s\n", e.what());
            QCoreApplication::exit(1);
        }
    };
    auto task = run();
    const int rc = app.exec();
    myApp.reset();
    nestvale::ServiceRegistry::instance().clear();
    return exitCode ? exitCode : rc;
}
