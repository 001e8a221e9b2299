#pragma once

#include "sample_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace nestvale::devserver {

/// One content item and what the server knows about it beyond its record.
struct SampleContent
{
    /// The item as the server sends it, without the viewer's flags.
    QJsonObject record;
    QSet<qint64> likedBy;
    QSet<qint64> favoritedBy;
    /// The personal publisher, or the organisation that published.
    std::optional<qint64> ownerUserId;
    std::optional<qint64> ownerTenantId;
    std::optional<qint64> customCategoryId;
    bool privateCase = false;
    bool blocked = false;
    /// Off for the items that only fill an organisation's profile: the
    /// recommendations skip them, so the home feed stays as it is.
    bool recommended = true;

    qint64 id() const { return record.value(QStringLiteral("id")).toInteger(); }
    QString contentType() const { return record.value(QStringLiteral("contentType")).toString(); }
};

struct SampleComment
{
    QJsonObject record;
    qint64 id() const { return record.value(QStringLiteral("id")).toInteger(); }
    qint64 contentId() const { return record.value(QStringLiteral("contentId")).toInteger(); }
    /// The thread's top-level comment; none for a top-level comment itself.
    std::optional<qint64> rootId() const;
};

/// A help request with its handling.
struct SampleHelp
{
    /// The detail record.
    QJsonObject record;
    qint64 publisherId = 0;
    /// Empty for a public request.
    QList<qint64> designatedTenants;

    qint64 id() const { return record.value(QStringLiteral("id")).toInteger(); }
    qint64 contentId() const { return record.value(QStringLiteral("contentId")).toInteger(); }
};

struct SampleProcessInstance
{
    QJsonObject record;
    qint64 tenantId = 0;
    qint64 id() const { return record.value(QStringLiteral("id")).toInteger(); }
    qint64 helpId() const { return record.value(QStringLiteral("helpId")).toInteger(); }
};

struct SampleProcessItem
{
    QJsonObject record;
    qint64 id() const { return record.value(QStringLiteral("id")).toInteger(); }
    qint64 instanceId() const { return record.value(QStringLiteral("helpProcessInstanceId")).toInteger(); }
};

struct SampleSignatureTask
{
    QJsonObject record;
    qint64 id() const { return record.value(QStringLiteral("id")).toInteger(); }
    qint64 itemId() const { return record.value(QStringLiteral("helpProcessInstanceItemId")).toInteger(); }
};

/// A file the sample records name, drawn at start.
struct SampleMedia
{
    enum class Kind
    {
        Picture,
        Avatar,
        Video
    };
    /// The object key (the record's path without its leading "/").
    QString key;
    Kind kind = Kind::Picture;
    int seed = 0;
};

/// What a feed request asks for.
struct FeedQuery
{
    QString contentType;
    QString keyword;
    std::optional<qint64> tenantId;
    std::optional<qint64> customCategoryId;
    std::optional<qint64> ownerUserId;
    /// The organisation's own list: its private cases with `privateCase`, else the rest.
    std::optional<qint64> ownerTenantId;
    bool privateCases = false;
    /// The recommendations (the home feed and its search).
    bool recommendations = false;
};

/// The content area's sample data: a home feed of every kind with
/// pictures, videos, comments and replies, help requests with their
/// handling, and the categories. In memory only, like SampleData; every
/// start begins with the same set, with times counted back from `now`.
class ContentSamples
{
public:
    static ContentSamples standard(SampleData& people,
                                   const QDateTime& now = QDateTime::currentDateTimeUtc());

    /// The reply data of one page of a content list, newest first, with the
    /// viewer's flags (none for a guest).
    QJsonObject page(const FeedQuery& query, int pageNumber, int pageSize,
                     std::optional<qint64> viewer) const;
    /// One item as the server sends it to `viewer`.
    QJsonObject itemFor(const SampleContent& content, std::optional<qint64> viewer) const;

    SampleContent* content(qint64 id);
    SampleComment* comment(qint64 id);
    SampleHelp* help(qint64 id);
    SampleProcessInstance* instance(qint64 id);
    SampleProcessItem* processItem(qint64 id);
    SampleSignatureTask* signatureTask(qint64 id);

    /// A new id for any record.
    qint64 nextId() { return _nextId++; }

    /// The publisher identity of a user, or of an organisation with the
    /// member who acts for it. Its avatars are what the server has for them:
    /// the sample picture of a sample user or organisation, else the avatar
    /// they set (none when they set none).
    QJsonObject pubIdOf(const SampleUser& user, const SampleTenant* tenant = nullptr) const;

    QList<SampleContent> contents; ///< newest first
    QList<SampleComment> comments; ///< oldest first
    QList<SampleHelp> helps;
    QList<SampleProcessInstance> instances;
    QList<SampleProcessItem> processItems;
    QList<SampleSignatureTask> signatureTasks;
    QJsonArray infoCategories;
    QJsonArray helpCategories;
    QList<SampleMedia> media;

private:
    /// Gives the user or organisation with this id a sample picture in the store.
    void addSampleAvatar(qint64 ownerId, int seed);

    qint64 _nextId = 0;
    /// The users and organisations that have a sample picture.
    QSet<qint64> _sampleAvatars;
};
/// The server's time text: ISO-8601 in UTC with milliseconds.
QString serverTime(const QDateTime& time);

} // namespace nestvale::devserver
