#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale::devserver {

/// The questionnaire area of the development server: three questionnaires
/// (one open, one past its deadline, one the sample user has answered) with
/// answers from the sample users, so that the statistics have counts.
/// Answers and new questionnaires last while it runs.
class DevQuestionnaireApi
{
public:
    /// `session` gives the signed-in user and outlives this object.
    explicit DevQuestionnaireApi(DevApi& session, const QDateTime& now = QDateTime::currentDateTimeUtc());

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

private:
    struct Option
    {
        qint64 id = 0;
        QString content;
    };
    struct Question
    {
        qint64 id = 0;
        QString content;
        /// "SINGLE_CHOICE", "MULTIPLE_CHOICE" or "TEXT".
        QString selectType;
        QList<Option> options;
    };
    struct Answer
    {
        qint64 id = 0;
        qint64 userId = 0;
        QDateTime submitTime;
        /// Per question: the chosen options, or the text.
        QHash<qint64, QList<qint64>> choices;
        QHash<qint64, QString> texts;
    };
    struct Questionnaire
    {
        qint64 id = 0;
        qint64 contentId = 0;
        /// The publishing organisation; none for a personal questionnaire.
        std::optional<qint64> tenantId;
        qint64 publisherUserId = 0;
        QDateTime createTime;
        QDateTime deadline;
        QString title;
        QString content;
        QList<Question> questions;
        QList<Answer> answers;
    };

    test::Reply list(const test::RecordedRequest& request);
    test::Reply mine(const test::RecordedRequest& request);
    test::Reply detail(const test::RecordedRequest& request);
    test::Reply statistics(const test::RecordedRequest& request);
    test::Reply submit(const test::RecordedRequest& request);
    test::Reply create(const test::RecordedRequest& request);

    Questionnaire* questionnaire(const test::RecordedRequest& request);
    static const Answer* answerOf(const Questionnaire& q, qint64 userId);
    /// The answer in `body`; a refusal text when it does not fit the questions.
    static std::optional<QString> readAnswer(const Questionnaire& q, const QJsonObject& body, Answer& answer);
    QJsonObject questionnaireJson(const Questionnaire& q, const SampleUser* viewer, bool withQuestions) const;

    DevApi* _session;
    QList<Questionnaire> _questionnaires;
    qint64 _nextId = 0;
};

} // namespace nestvale::devserver
