#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

namespace nestvale {

class CancelToken;

/// Owns a network reply for the coroutine that awaits it. The reply is
/// released with deleteLater (it may still be inside its own signal), and not
/// at all when the manager already took it down. With a cancel token, the
/// reply aborts when the token fires.
class ReplyHandle
{
public:
    explicit ReplyHandle(QNetworkReply* reply, const CancelToken* cancel = nullptr);
    ~ReplyHandle();
    ReplyHandle(const ReplyHandle&) = delete;
    ReplyHandle& operator=(const ReplyHandle&) = delete;

    QNetworkReply* get() const { return _reply.data(); }
    /// The token fired while the reply ran (or before it started).
    bool wasCancelled() const { return _cancelled; }

private:
    QPointer<QNetworkReply> _reply;
    QMetaObject::Connection _watch;
    bool _cancelled = false;
};

} // namespace nestvale
