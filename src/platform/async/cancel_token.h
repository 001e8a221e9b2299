#pragma once

#include <QObject>

namespace nestvale {

/// A one-way switch that work started on someone's behalf listens to: once
/// cancelled, running requests abort and retry loops stop. A controller owns
/// one and cancels it when it closes.
class CancelToken : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isCancelled() const { return _cancelled; }
    /// Idempotent; emits `cancelled` once.
    void cancel();

signals:
    void cancelled();

private:
    bool _cancelled = false;
};

} // namespace nestvale
