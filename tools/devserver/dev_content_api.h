#pragma once

#include "content_sample_data.h"
#include "dev_tokens.h"

#include "support/rest_server.h"

#include <QString>

#include <functional>
#include <optional>

namespace nestvale::devserver {

class DevApi;
class DevObjectStore;

/// The content area of the development server over the sample content:
/// feeds and search, detail, comments and replies, likes, favourites,
/// reports, blocking and deleting, publishing, and help requests with their
/// handling and signatures. Reactions, comments and publications last
/// until the server stops. Sign-in is checked by the sign-in area.
class DevContentApi
{
public:
    /// Draws the sample pictures and videos into `store`. Both must outlive
    /// this object.
    DevContentApi(DevApi& accounts, DevObjectStore& store);

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

    const ContentSamples& samples() const { return _samples; }
    /// The staff records of an organisation's members, in the sample users' order.
    QJsonArray staffOf(qint64 tenantId) const;

private:
    using Route = test::Reply (DevContentApi::*)(const test::RecordedRequest&);
    void route(test::RestServer& server, const QByteArray& method, const QString& path, Route handler);

    /// Who asks: the user, and the organisation when the token speaks for one.
    struct Viewer
    {
        SampleUser* user = nullptr;
        const SampleTenant* tenant = nullptr;
    };
    Viewer viewerOf(const test::RecordedRequest& request);
    std::optional<qint64> viewerId(const test::RecordedRequest& request);

    test::Reply feed(const test::RecordedRequest& request);
    test::Reply tenantContents(const test::RecordedRequest& request);
    test::Reply personalContents(const test::RecordedRequest& request);
    test::Reply ownTenantContents(const test::RecordedRequest& request);
    test::Reply detail(const test::RecordedRequest& request);
    test::Reply remove(const test::RecordedRequest& request);
    test::Reply comments(const test::RecordedRequest& request);
    test::Reply addComment(const test::RecordedRequest& request);
    test::Reply like(const test::RecordedRequest& request);
    test::Reply unlike(const test::RecordedRequest& request);
    test::Reply collect(const test::RecordedRequest& request);
    test::Reply uncollect(const test::RecordedRequest& request);
    test::Reply report(const test::RecordedRequest& request);
    test::Reply block(const test::RecordedRequest& request);
    test::Reply infoCategories(const test::RecordedRequest& request);
    test::Reply publish(const test::RecordedRequest& request);

    test::Reply helpCategories(const test::RecordedRequest& request);
    test::Reply publishHelp(const test::RecordedRequest& request);
    test::Reply helpDetail(const test::RecordedRequest& request);
    test::Reply helps(const test::RecordedRequest& request);
    test::Reply acceptHelp(const test::RecordedRequest& request);
    test::Reply processInstances(const test::RecordedRequest& request);
    test::Reply processItems(const test::RecordedRequest& request);
    test::Reply addProcessItem(const test::RecordedRequest& request);
    test::Reply updateProcessItem(const test::RecordedRequest& request);
    test::Reply assignProcessor(const test::RecordedRequest& request);
    test::Reply signatureTasks(const test::RecordedRequest& request);
    test::Reply sign(const test::RecordedRequest& request);
    test::Reply staffs(const test::RecordedRequest& request);

    /// The user's reaction set of an item changed through `set`.
    test::Reply react(const test::RecordedRequest& request, QSet<qint64> SampleContent::*set, bool on);
    /// The process record of a path (help, instance, item), checked for the
    /// organisation that handles it; null with the reply to send in `refusal`.
    SampleProcessItem* ownItem(const test::RecordedRequest& request, test::Reply* refusal);
    /// The uploaded files a request body names, as the records keep them;
    /// nullopt when one is not in the store.
    std::optional<QJsonArray> storedResources(const QJsonValue& entries, bool withCover) const;
    QJsonObject helpListEntry(const SampleHelp& help) const;
    /// A task for `signer` (the help's publisher when none) to sign the record as `role`.
    void addSignatureTask(const SampleHelp& help, const SampleProcessInstance& instance, qint64 itemId,
                          const QString& role = QStringLiteral("PUBLISHER"), std::optional<qint64> signer = {});

    DevApi& _accounts;
    DevObjectStore& _store;
    ContentSamples _samples;
};

} // namespace nestvale::devserver
