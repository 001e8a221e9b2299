#pragma once

#include "platform/controller/controller.h"

#include <QPointer>
#include <QTimer>

namespace nestvale {

class StartupProgress;

/// Moves on to the dashboard half a second after the splash page is ready,
/// whether anyone is signed in or not, but not before start-up has finished
/// (the dashboard needs the restored session).
class SplashController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by SplashBinding")

public:
    static constexpr int kDelayMs = 500;
    /// `progress`: the start-up to wait for; none moves on after the delay alone.
    explicit SplashController(StartupProgress* progress = nullptr, QObject* parent = nullptr);

protected:
    void onReady() override;

private:
    void _navigate();
    void moveOnWhenStartedUp();
    QTimer _timer;
    QPointer<StartupProgress> _progress;
};

} // namespace nestvale
