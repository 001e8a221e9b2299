/*
 * Ties a reply's abort to a cancel token and its deletion to the handle's end.
 */
#include "reply_handle.h"

#include "platform/async/cancel_token.h"

namespace nestvale {

ReplyHandle::ReplyHandle(QNetworkReply* reply, const CancelToken* cancel)
    : _reply(reply)
{
    if (!cancel || !reply) return;
    if (cancel->isCancelled()) {
        // Set first, because abort can emit finished before it returns.
        _cancelled = true;
        reply->abort();
        return;
    }
    _watch = QObject::connect(cancel, &CancelToken::cancelled, reply, [this, reply] {
        _cancelled = true;
        reply->abort();
    });
}

ReplyHandle::~ReplyHandle()
{
    // Cut before the handle goes: the lambda holds this, and the reply lives on until deleteLater
    // takes effect.
    QObject::disconnect(_watch);
    if (_reply) _reply->deleteLater();
}

} // namespace nestvale
