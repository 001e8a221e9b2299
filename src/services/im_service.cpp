#include "im_service.h"

#include "config/app_config.h"
#include "platform/jwt/jwt_payload.h"
#include "platform/sqlite/live_query.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "utils/logger.h"

namespace nestvale {

IMService::IMService(Session session, AppDatabase& database, QString webSocketUrl, ServiceFactory factory,
                     Logger* log, QObject* parent)
    : QObject(parent), _session(std::move(session)), _db(&database), _url(std::move(webSocketUrl)),
      _factory(std::move(factory)), _log(log ? log : &logger())
{
}

IMService::~IMService()
{
    close();
}

std::unique_ptr<IMService> IMService::create(ServiceRegistry& registry)
{
    AuthService* auth = registry.find<AuthService>();
    AppDatabase* db = registry.find<AppDatabase>();
    const StompChatService::Dependencies deps = StompChatService::Dependencies::fromRegistry(registry);
    Session session{[auth] { return auth->currentLocalAccount(); }, [auth] { return auth->token(); }};
    auto factory = [deps](StompChatService::Identity identity, QObject* parent) {
        return new StompChatService(std::move(identity), deps, parent);
    };
    auto service = std::make_unique<IMService>(
        std::move(session), *db, registry.find<AppConfig>()->imWebSocketUrl(), std::move(factory));
    QObject::connect(auth, &AuthService::currentAccountChanged, service.get(),
                     &IMService::handleAccountChange);
    service->handleAccountChange();
    return service;
}

std::optional<QString> IMService::stompIdFor(const Account& account,
                                             const std::optional<QString>& bearerToken, Logger& log)
{
    QString userId;
    if (bearerToken) {
        if (!JwtPayload::decode(*bearerToken)) {
            // The token itself stays out of the line.
            log.warning(
                QStringLiteral("[IMService] JWT decode failed for activeToken: the token is not a JWT"));
            return std::nullopt;
        }
        userId = JwtPayload::userIdOf(*bearerToken);
    }
    if (userId.isEmpty()) {
        log.warning(
            QStringLiteral("[IMService] Could not determine personalAccountId from activeToken, returning."));
        return std::nullopt;
    }
    if (account.type == QLatin1String("business")) return userId + u'_' + account.accountId;
    return userId;
}

void IMService::disposeHeld()
{
    if (!_service) return;
    // It goes once its connection has closed and what arrived until then is
    // stored under its account.
    ++_finishing;
    QObject::connect(_service, &StompChatService::finished, this, [this] { --_finishing; });
    QObject::connect(_service, &StompChatService::finished, _service, &QObject::deleteLater);
    _service->dispose();
}

void IMService::dropUnreadQuery()
{
    if (!_unreadQuery) return;
    QObject::disconnect(_unreadQuery, nullptr, this, nullptr);
    _unreadQuery->deleteLater();
    _unreadQuery = nullptr;
}

void IMService::endService()
{
    if (_service) {
        disposeHeld();
        _service = nullptr;
        emit chatServiceChanged();
    }
    dropUnreadQuery();
    setUnread(0);
}

void IMService::handleAccountChange()
{
    if (_closed) return;
    const std::optional<Account> account = _session.currentAccount();
    std::optional<QString> stompId;
    if (account && account->token) stompId = stompIdFor(*account, _session.bearerToken(), *_log);
    // The same account and identity with a renewed token keep their
    // connection; the next attempt (after a drop) signs in with the new
    // token, not a stale one.
    if (_service && stompId && *stompId == _service->stompId() && account->accountId == _service->ownerId() &&
        account->type == _service->ownerType()) {
        _service->useToken(*account->token);
        return;
    }
    endService();
    if (!stompId) return;

    _unreadQuery = _db->watchTotalUnreadCount(account->accountId, account->type, this);
    LiveQuery<qint64>* query = _unreadQuery;
    QObject::connect(query, &LiveQueryBase::changed, this, [this, query] { setUnread(query->value()); });

    // The identity comes from the token's claim: it must not start a log
    // line of its own (the service refuses such an identity).
    QString shownId = *stompId;
    shownId.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    shownId.replace(QChar(u'\0'), QStringLiteral("\\0"));
    _log->debug(
        QStringLiteral("[IMService] Creating StompChatService with stompId: %1, ownerId: %2, ownerType: %3, "
                       "url: %4")
            .arg(shownId, account->accountId, account->type, _url));
    _service = _factory({*account->token, account->accountId, account->type, *stompId, _url}, this);
    emit chatServiceChanged();
}

void IMService::close()
{
    if (_closed) return;
    _closed = true;
    // The service stays in chatService() until it is gone.
    disposeHeld();
    dropUnreadQuery();
}

void IMService::setUnread(qint64 total)
{
    if (_unread == total) return;
    _unread = total;
    emit totalUnreadCountChanged(total);
}

} // namespace nestvale
