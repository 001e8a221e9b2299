#pragma once

#include "dev_api.h"
#include "dev_chat.h"
#include "dev_object_store.h"

#include "support/rest_server.h"

#include <QHash>
#include <QList>

namespace nestvale::devserver {

/// The chat's sample content: a few conversations of each sample account
/// and the platform's notices to each user, kept by the chat until the
/// account first connects, and one
/// customer-service agent of each sample organisation; with the lookups the
/// chat names its partners by (a user's public profile, an organisation).
class DevChatSamples
{
public:
    /// `session` checks sign-in and outlives this object.
    explicit DevChatSamples(DevApi& session);

    /// Keeps every sample conversation in `chat`, both sides of each, and
    /// puts their pictures in `store`.
    void keepConversations(DevChat& chat, DevObjectStore& store) const;

    /// Registers the agent list and the lookups; this object must outlive the server.
    void install(test::RestServer& server);

    /// organisation id → the user id of its agent
    static const QHash<qint64, qint64>& agents();

private:
    test::Reply customerServices(const test::RecordedRequest& request);
    test::Reply userProfile(const test::RecordedRequest& request);
    test::Reply tenant(const test::RecordedRequest& request);

    DevApi& _session;
};

} // namespace nestvale::devserver
