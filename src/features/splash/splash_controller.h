#pragma once

#include "platform/controller/controller.h"

#include <QTimer>

namespace nestvale {

/// Moves on to the dashboard half a second after the splash page is ready,
/// whether anyone is signed in or not.
class SplashController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by SplashBinding")

public:
    static constexpr int kDelayMs = 500;
    explicit SplashController(QObject* parent = nullptr);

protected:
    void onReady() override;

private:
    void _navigate();
    QTimer _timer;
};

} // namespace nestvale
