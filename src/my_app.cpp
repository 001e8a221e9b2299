#include "my_app.h"

#include "platform/i18n/app_translations.h"
#include "platform/feedback/feedback.h"
#include "platform/fonts/font_configuration_warm_up.h"
#include "platform/fonts/han_typeface.h"
#include "platform/i18n/translations.h"
#include "platform/images/network_images.h"
#include "platform/navigation/router.h"
#include "platform/registry/service_registry.h"
#include "routes.h"
#include "startup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <stdexcept>

namespace nestvale {

namespace {
const QUrl kRootView(QStringLiteral("qrc:/Nestvale/platform/qml/AppWindow.qml"));
}

MyApp::MyApp(QString initialRoute, std::optional<AppLocale> locale)
    : _initialRoute(std::move(initialRoute)), _locale(std::move(locale))
{
}

MyApp::~MyApp()
{
    Router::instance().reset();
    // The closed pages were handed to deleteLater, and each page hands the
    // controllers it kept to deleteLater as it goes. Both go now, while the
    // services those controllers use still stand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Router::instance().setWindow(nullptr);
    Router::instance().setEngine(nullptr);
}

void MyApp::prepareStyle()
{
    // Must happen before any QML that imports the controls is loaded.
    static bool done = false;
    if (done) return;
    done = true;
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void MyApp::build()
{
    FontConfigurationWarmUp::start();
    prepareStyle();
    _engine = std::make_unique<QQmlApplicationEngine>();
    _engine->setNetworkAccessManagerFactory(&ImageNetworkFactory::instance());
    _engine->addImportPath(QStringLiteral("qrc:/"));
    startupStepDone("QML engine");

    // The tables, once per run; the start locale and the fallback. Pages look
    // their texts up through qsTr, so a locale change retranslates the engine.
    Translations& translations = Translations::instance();
    translations.install(AppTranslations::keys(), _locale.value_or(AppTranslations::defaultLocale()),
                         AppTranslations::fallbackLocale());
    translations.attach(*QCoreApplication::instance());
    QObject::connect(&translations, &Translations::retranslateRequested, _engine.get(),
                     &QQmlEngine::retranslate);
    startupStepDone("translation tables");

    Router& router = Router::instance();
    router.setRoutes(AppRoutes::routes());
    router.setEngine(_engine.get());

    FontConfigurationWarmUp::wait();
    HanTypeface::applyTo(translations.currentLocale());
    _engine->load(kRootView);
    if (_engine->rootObjects().isEmpty()) throw std::runtime_error("The root view could not be loaded");
    _window = qobject_cast<QQuickWindow*>(_engine->rootObjects().constFirst());
    if (!_window) throw std::runtime_error("The root view is not a window");
    _window->setTitle(QString::fromUtf8(kTitle));
    startupStepDone("root window");
    router.setWindow(_window);
    router.offAll(_initialRoute);
    startupStepDone("first page");

    // Start-up may still be running (it finishes behind the splash page) or
    // be done already; the notice needs the tables installed above.
    if (auto* progress = ServiceRegistry::instance().tryFind<StartupProgress>()) {
        auto tell = [progress = QPointer<StartupProgress>(progress)] {
            if (progress && progress->takeSignInNotKeptNotice())
                Feedback::instance().showSnackbar(QString(), tr_(QString::fromLatin1(kSignInNotKeptKey)));
        };
        QObject::connect(progress, &StartupProgress::finished, _window, tell);
        tell();
    }
}

void MyApp::bringToFront()
{
    if (!_window) return;
    if (_window->windowStates() & Qt::WindowMinimized)
        _window->showNormal();
    else
        _window->show();
    _window->raise();
    _window->requestActivate();
}

} // namespace nestvale
