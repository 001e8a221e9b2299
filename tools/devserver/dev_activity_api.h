#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale::devserver {

/// The activity area of the development server: a few activities of the
/// sample organisations with their items, sign-ups and payments, dated
/// around the moment the server starts: sign-up windows open, closed and
/// not yet open, free sessions and fees in Hong Kong dollars and in yuan. Signing up, checking in, writing
/// off, the organiser's confirmations and new activities last while it runs.
class DevActivityApi
{
public:
    /// `session` gives the signed-in user and outlives this object.
    explicit DevActivityApi(DevApi& session, const QDateTime& now = QDateTime::currentDateTimeUtc());

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

private:
    struct Item
    {
        qint64 id = 0;
        QDateTime startTime;
        QDateTime endTime;
        QString locationDetail;
        qint64 participantLimit = 0;
        bool needFee = false;
        std::optional<double> feeAmount;
        /// "HKD" or "CNY".
        QString currency = QStringLiteral("HKD");
    };
    struct Activity
    {
        qint64 id = 0;
        qint64 contentId = 0;
        qint64 tenantId = 0;
        qint64 publisherUserId = 0;
        QDateTime createTime;
        QString title;
        QString content;
        std::optional<qint64> ageLow;
        std::optional<qint64> ageHigh;
        std::optional<QString> genderLimit;
        std::optional<QString> regionLimit;
        QDateTime signUpStartTime;
        QDateTime signUpEndTime;
        bool needCheckIn = false;
        bool needWriteOff = false;
        QJsonArray resources;
        QList<Item> items;
    };
    struct SignUp
    {
        qint64 id = 0;
        qint64 activityId = 0;
        qint64 itemId = 0;
        qint64 userId = 0;
        QDateTime createTime;
        QDateTime updateTime;
        /// "PENDING" until the organiser confirms, then "CONFIRMED"; "PAID"
        /// once every payment of its session is confirmed.
        QString status;
        /// "SIGN_UP", "CHECK_IN" or "WRITE_OFF".
        QString stage;
        std::optional<QString> remark;
    };
    struct Payment
    {
        qint64 id = 0;
        qint64 activityId = 0;
        qint64 itemId = 0;
        qint64 userId = 0;
        double amount = 0;
        QDateTime createTime;
        QDateTime updateTime;
        /// "UNPAID" or "PAID".
        QString status;
        QString currency = QStringLiteral("HKD");
        /// The record carries its session ("activityItemId"); not every one does.
        bool namesSession = true;
    };

    test::Reply list(const test::RecordedRequest& request);
    test::Reply detail(const test::RecordedRequest& request);
    test::Reply items(const test::RecordedRequest& request);
    test::Reply signUp(const test::RecordedRequest& request);
    test::Reply checkIn(const test::RecordedRequest& request);
    test::Reply writeOff(const test::RecordedRequest& request);
    test::Reply confirmSignUps(const test::RecordedRequest& request);
    test::Reply confirmPayments(const test::RecordedRequest& request);
    test::Reply create(const test::RecordedRequest& request);
    test::Reply mine(const test::RecordedRequest& request);
    test::Reply signUps(const test::RecordedRequest& request);
    test::Reply payments(const test::RecordedRequest& request);

    Activity* activity(const test::RecordedRequest& request);
    SignUp* signUpOf(qint64 userId, qint64 itemId);
    /// A reply that refuses a caller who is not acting for the activity's organisation.
    std::optional<test::Reply> organiserOnly(const DevApi::Caller& caller, const Activity& activity) const;
    /// The check-in and write-off step: from `from` (with a confirmed sign-up) to `to`.
    test::Reply advance(const test::RecordedRequest& request, const QStringList& from, const QString& to,
                        const QString& doneText);

    QJsonObject activityJson(const Activity& a, const SampleUser* viewer) const;
    QJsonObject itemJson(const Activity& a, const Item& item) const;
    QJsonObject signUpJson(const SignUp& s) const;
    QJsonObject paymentJson(const Payment& p) const;
    /// The sample attendees of the organiser's pages: more than a page of
    /// sign-ups on the workshop, payments paid, owing and missing, and one
    /// attendee of two paid sessions.
    void addOrganiserSamples(const QDateTime& now);
    /// A user's actor record, with the sample attendees' names.
    QJsonObject actorOf(qint64 userId) const;

    DevApi* _session;
    QList<Activity> _activities;
    QList<SignUp> _signUps;
    QList<Payment> _payments;
    qint64 _nextId = 0;
    QHash<qint64, QString> _attendeeNames;
};

} // namespace nestvale::devserver
