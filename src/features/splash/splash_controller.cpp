#include "splash_controller.h"

#include "platform/navigation/router.h"
#include "route_names.h"

namespace nestvale {

SplashController::SplashController(QObject* parent)
    : Controller(parent)
    , _timer(this)
{
    _timer.setSingleShot(true);
    _timer.setInterval(kDelayMs);
    connect(&_timer, &QTimer::timeout, this, [] { Router::instance().offAll(Routes::dashboard()); });
}

void SplashController::onReady()
{
    _navigate();
}

void SplashController::_navigate()
{
    // onReady runs once per controller, so there is only ever one move.
    if (!_timer.isActive())
        _timer.start();
}

} // namespace nestvale
