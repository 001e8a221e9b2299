#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale::devserver {

/// The partner area of the development server: investment and regional
/// applications of the sample users in each status (pending, approved,
/// rejected), the operator's review (for a member of the platform
/// organisation acting as it) and supplementary materials. New
/// applications and reviews last while it runs.
class DevPartnerApi
{
public:
    /// `session` gives the signed-in user and outlives this object.
    explicit DevPartnerApi(DevApi& session, const QDateTime& now = QDateTime::currentDateTimeUtc());

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

private:
    struct Application
    {
        qint64 id = 0;
        qint64 applicantId = 0;
        /// "INVESTMENT" or "REGIONAL".
        QString type;
        /// The community organisation of a regional application.
        std::optional<qint64> tenantId;
        qint64 tenure = 0;
        /// "PENDING", "SUPPLEMENT_MATERIALS", "PRE_APPROVED", "APPROVED" or "REJECTED".
        QString status;
        QString description;
        QJsonArray resources;
        std::optional<QString> feedback;
        QDateTime createTime;
    };

    test::Reply myInvestment(const test::RecordedRequest& request);
    test::Reply myRegional(const test::RecordedRequest& request);
    test::Reply operatorList(const test::RecordedRequest& request);
    test::Reply operatorRegionalList(const test::RecordedRequest& request);
    test::Reply investmentDetail(const test::RecordedRequest& request);
    test::Reply regionalDetail(const test::RecordedRequest& request);
    test::Reply reviewInvestment(const test::RecordedRequest& request);
    test::Reply reviewRegional(const test::RecordedRequest& request);
    test::Reply applyInvestment(const test::RecordedRequest& request);
    test::Reply applyRegional(const test::RecordedRequest& request);
    test::Reply supplementInvestment(const test::RecordedRequest& request);
    test::Reply supplementRegional(const test::RecordedRequest& request);

    Application* find(const test::RecordedRequest& request, const QString& type);
    bool isOperator(const DevApi::Caller& caller) const;
    test::Reply listOf(const test::RecordedRequest& request, const QString& type, bool operatorView);
    test::Reply detail(const test::RecordedRequest& request, const QString& type);
    test::Reply review(const test::RecordedRequest& request, const QString& type);
    test::Reply supplement(const test::RecordedRequest& request, const QString& type);
    /// Adds a pending application of the caller; a refusal when the body does not fit.
    test::Reply apply(const SampleUser& user, const QJsonObject& body, const QString& type,
                      std::optional<qint64> tenantId);
    QJsonObject applicationJson(const Application& a) const;

    DevApi* _session;
    QList<Application> _applications;
    qint64 _nextId = 0;
};

} // namespace nestvale::devserver
