#include "controller.h"

#include <QTimer>

namespace nestvale {

Controller::Controller(QObject* parent)
    : QObject(parent)
{
}

Controller::~Controller()
{
    if (!_closed)
        registryDispose();
}

void Controller::registryInit()
{
    if (_initialised)
        return;
    _initialised = true;
    onInit();
}

void Controller::markReady()
{
    if (_ready || _closed)
        return;
    _ready = true;
    onReady();
}

void Controller::registryDispose()
{
    if (_closed)
        return;
    _closed = true;
    const auto timers = findChildren<QTimer*>();
    for (QTimer* t : timers)
        t->stop();
    emit closing();
    onClose();
}

} // namespace nestvale
