#pragma once

#include "platform/registry/service_registry.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

/// Base of every page controller.
///
/// The registry calls onInit() right after the controller is built, the
/// router calls onReady() once after the first frame in which it exists, and
/// onClose() runs when its route leaves the stack: the base then stops every
/// child timer and marks the controller closed, so a coroutine that resumes
/// afterwards sees `guard()` fail and leaves its state alone.
class Controller : public QObject, public Disposable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Controllers are created by their route's binding")

public:
    explicit Controller(QObject* parent = nullptr);
    ~Controller() override;

    /// True once onClose() ran.
    bool isClosed() const { return _closed; }
    bool isReady() const { return _ready; }

    /// A cheap liveness check for coroutines: take it before a co_await and
    /// test it after. It fails once the controller is closed or deleted.
    class Guard
    {
    public:
        explicit Guard(Controller* c)
            : _c(c)
        {
        }
        explicit operator bool() const { return _c && !_c->isClosed(); }

    private:
        QPointer<Controller> _c;
    };
    Guard guard() { return Guard(this); }

    /// Runs onReady() once; the router calls it after the first frame.
    void markReady();

    // Disposable
    void registryInit() override;
    void registryDispose() override;

signals:
    /// Emitted when the controller closes; requests and subscriptions tied
    /// to it cancel themselves on this signal.
    void closing();

protected:
    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}

private:
    bool _initialised = false;
    bool _ready = false;
    bool _closed = false;
};

} // namespace nestvale
