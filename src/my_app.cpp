#include "my_app.h"

#include "platform/navigation/router.h"
#include "routes.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <stdexcept>

namespace nestvale {

namespace {
const QUrl kRootView(QStringLiteral("qrc:/Nestvale/platform/qml/AppWindow.qml"));
}

MyApp::MyApp(QString initialRoute, std::optional<QLocale> locale)
    : _initialRoute(std::move(initialRoute))
    , _locale(std::move(locale))
{
}

MyApp::~MyApp()
{
    Router::instance().reset();
    Router::instance().setWindow(nullptr);
    Router::instance().setEngine(nullptr);
}

void MyApp::prepareStyle()
{
    // Must happen before any QML that imports the controls is loaded.
    static bool done = false;
    if (done)
        return;
    done = true;
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void MyApp::build()
{
    prepareStyle();
    _engine = std::make_unique<QQmlApplicationEngine>();
    _engine->addImportPath(QStringLiteral("qrc:/"));

    Router& router = Router::instance();
    router.setRoutes(AppRoutes::routes());
    router.setEngine(_engine.get());

    _engine->load(kRootView);
    if (_engine->rootObjects().isEmpty())
        throw std::runtime_error("The root view could not be loaded");
    _window = qobject_cast<QQuickWindow*>(_engine->rootObjects().constFirst());
    if (!_window)
        throw std::runtime_error("The root view is not a window");
    _window->setTitle(QString::fromUtf8(kTitle));
    router.setWindow(_window);
    router.offAll(_initialRoute);
}

} // namespace nestvale
