#pragma once

#include "models/user_info.h"
#include "platform/http/api_client.h"

#include <QCoroTask>
#include <QString>

namespace nestvale {

/// The server's sign-in area. The six sign-in and code operations hand the
/// whole reply to the caller, which reads `code`, `message` and `data` itself.
class AuthRepository
{
public:
    explicit AuthRepository(ApiClient& api);

    /// `password` is already Base64 (for a code sign-in: the code's Base64).
    QCoro::Task<ApiResponse> login(QString account, QString loginChannel, QString password);
    /// `register` is a C++ keyword.
    QCoro::Task<ApiResponse> register_(QString account, QString captcha, QString password,
                                       QString registerChannel);
    QCoro::Task<ApiResponse> sendSmsCode(QString receiver);
    QCoro::Task<ApiResponse> sendEmailCode(QString receiver);
    QCoro::Task<ApiResponse> resetPassword(QString account, QString captcha, QString captchaChannel,
                                           QString password);
    QCoro::Task<ApiResponse> cancelDeactivation();

    /// The signed-in user; `data` may also be a list whose first entry is the user.
    QCoro::Task<UserInfo> getUserInfo();
    /// A token for another of the user's accounts; `toIdType` ("TENANT" or
    /// "USER") is sent in upper case.
    QCoro::Task<QString> getTokenForAccount(QString toId, QString toIdType);

private:
    static QCoro::Task<UserInfo> readUserInfo(QCoro::Task<ApiResponse> pending);
    static QCoro::Task<QString> readToken(QCoro::Task<ApiResponse> pending, QString failure);

    ApiClient* _api;
};

} // namespace nestvale
