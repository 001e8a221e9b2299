#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QHash>
#include <QJsonObject>

namespace nestvale::devserver {

/// Registrations of the development server: new group, business and
/// organisation accounts (stored, with the registering user as their super
/// administrator, so the account list shows them at the next refresh), and
/// each user's real-name verification record.
class DevRegistrationApi
{
public:
    /// `session` checks who is signed in, holds the sample data and
    /// outlives this object.
    explicit DevRegistrationApi(DevApi& session);

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

private:
    test::Reply createTenant(const test::RecordedRequest& request);
    test::Reply verification(const test::RecordedRequest& request);
    test::Reply submitVerification(const test::RecordedRequest& request);

    DevApi& _session;
    /// Real-name records by user id, as the server describes them.
    QHash<qint64, QJsonObject> _verifications;
};

} // namespace nestvale::devserver
