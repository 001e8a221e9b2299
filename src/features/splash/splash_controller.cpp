/*
 * Holds the splash page for its delay, then leaves for the dashboard at once or when start-up
 * reports its end. The timer starts in onReady, and both ways out share one closure.
 */
#include "splash_controller.h"

#include "platform/navigation/router.h"
#include "route_names.h"
#include "services/startup_progress.h"

namespace nestvale {

SplashController::SplashController(StartupProgress* progress, QObject* parent)
    : Controller(parent), _timer(this), _progress(progress)
{
    _timer.setSingleShot(true);
    _timer.setInterval(kDelayMs);
    connect(&_timer, &QTimer::timeout, this, &SplashController::moveOnWhenStartedUp);
}

void SplashController::onReady()
{
    _navigate();
}

void SplashController::_navigate()
{
    // onReady runs once per controller, so there is only ever one move.
    if (!_timer.isActive()) _timer.start();
}

void SplashController::moveOnWhenStartedUp()
{
    auto moveOn = [this] {
        // The finished signal can arrive after this page was closed, when replacing the routes
        // would disturb another page.
        if (!isClosed()) Router::instance().offAll(Routes::dashboard());
    };
    if (!_progress || _progress->isFinished()) {
        moveOn();
        return;
    }
    connect(_progress, &StartupProgress::finished, this, moveOn, Qt::SingleShotConnection);
}

} // namespace nestvale
