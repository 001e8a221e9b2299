#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariant>

#include <memory>

namespace nestvale {

/// One answer that somebody awaits: a closed route's result, a dialog's or a
/// sheet's choice. The side that answers keeps a shared handle and calls
/// give(); the side that waits awaits `wait(handle)`.
class PendingAnswer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void give(const QVariant& value) { emit answered(value); }

    /// Resumes with the answer; the handle keeps the channel alive meanwhile.
    static QCoro::Task<QVariant> wait(std::shared_ptr<PendingAnswer> answer);

signals:
    void answered(const QVariant& value);
};

} // namespace nestvale
