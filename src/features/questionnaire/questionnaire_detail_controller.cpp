/*
 * Loads one questionnaire, collects the user's answers and submits them. The id comes from the
 * route argument; onInit starts the load, and the getters give empty values until it has finished.
 * Answers from the page go through store into _answers, a list of question id and either option
 * ids or text, kept apart from the answers the server sent along. Submitting turns that list into
 * JSON, compares its length with the number of questions and closes the page on success.
 */
#include "questionnaire_detail_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/json/json_writer.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/questionnaire_repository.h"
#include "repositories/session_reader.h"
#include "route_names.h"

#include <QMetaType>

#include <algorithm>
#include <limits>

namespace nestvale {

// The argument is read once, here. If it holds no usable id, _questionnaireId stays empty, and
// loading, submitting and the statistics page each test for that.
QuestionnaireDetailController::QuestionnaireDetailController(QuestionnaireRepository& repository,
                                                             const SessionReader& session, const Clock& clock,
                                                             const QVariant& argument, QObject* parent)
    : Controller(parent), _repository(repository), _session(session), _clock(clock),
      _questionnaireId(routeargument::integer(argument)), _submitting([this] { emit isSubmittingChanged(); })
{
}

QString QuestionnaireDetailController::title() const
{
    return _questionnaire ? _questionnaire->title : QString();
}

QString QuestionnaireDetailController::content() const
{
    return _questionnaire ? _questionnaire->content : QString();
}

bool QuestionnaireDetailController::submitted() const
{
    return _questionnaire && _questionnaire->submitted;
}

bool QuestionnaireDetailController::isExpired() const
{
    // False until the questionnaire is loaded, as there is no deadline to compare yet.
    return _questionnaire && _questionnaire->deadline < _clock.now();
}

// Ids are passed as decimal text because QML's JavaScript numbers are exact only up to 2^53, while
// a qint64 goes further. The handlers below parse them back.
QVariantList QuestionnaireDetailController::questions() const
{
    QVariantList out;
    if (!_questionnaire || !_questionnaire->questionnaireItems) return out;
    int number = 0;
    for (const QuestionnaireItem& item : *_questionnaire->questionnaireItems) {
        QVariantList options;
        for (const QuestionnaireItemOption& o : item.questionnaireItemOptions)
            options.append(QVariantMap{{"id", QString::number(o.id)}, {"content", o.content}});
        QStringList stored;
        for (qint64 id : item.selectedOptionIds.value_or(QList<qint64>()))
            stored.append(QString::number(id));
        // `storedChoice` and `storedText` are what the server returned, not what is being entered
        // now; answersMap gives the latter. `storedText` is an invalid QVariant when there is no
        // text answer, which keeps that case apart from an empty text. `number` counts from 1 in
        // list order.
        out.append(QVariantMap{{"id", QString::number(item.id)},
                               {"number", ++number},
                               {"content", item.content},
                               {"selectType", item.selectType},
                               {"options", options},
                               {"storedChoice", stored},
                               {"storedText", item.textAnswer ? QVariant(*item.textAnswer) : QVariant()}});
    }
    return out;
}

// Keyed by question id as text: options 3 and 5 chosen for question 7 give "7" with ["3", "5"],
// and a text answer gives the plain string. The map sorts by key, so the order of answering is not
// visible here.
QVariantMap QuestionnaireDetailController::answersMap() const
{
    QVariantMap out;
    for (const auto& [id, answer] : _answers) {
        if (const auto* ids = std::get_if<QList<qint64>>(&answer)) {
            QStringList texts;
            for (qint64 optionId : *ids)
                texts.append(QString::number(optionId));
            out.insert(QString::number(id), texts);
        } else {
            out.insert(QString::number(id), std::get<QString>(answer));
        }
    }
    return out;
}

void QuestionnaireDetailController::onInit()
{
    fetchQuestionnaireDetail();
}

void QuestionnaireDetailController::fetchQuestionnaireDetail()
{
    if (!_questionnaireId) {
        // Without an id there is nothing to ask the server for.
        Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                          QStringLiteral("无法加载问卷详情: 缺少问卷ID"));
        return;
    }
    runAction(
        QStringLiteral("Questionnaire detail"),
        [this, id = *_questionnaireId](Live live) -> QCoro::Task<> {
            // Caught here, so a failed load shows its own message and leaves _questionnaire as it
            // was.
            try {
                _questionnaire = co_await live(_repository.getQuestionnaireDetail(id));
                // Must follow the assignment, since checkIfPublisher reads _questionnaire, and
                // precede the signal, so that its receivers find both values up to date.
                _isPublisher = checkIfPublisher();
                emit questionnaireChanged();
            } catch (const std::exception& e) {
                Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                                  QStringLiteral("无法加载问卷详情: ") + errorText(e));
            }
        });
}

// The kind of account has to match as well as the id, because a user and a tenant may carry the
// same number: user 12 is not the publisher of a questionnaire by tenant 12. Without a session, a
// loaded questionnaire or a publisher the answer is no.
bool QuestionnaireDetailController::checkIfPublisher() const
{
    const std::optional<SessionAccount> account = _session.currentAccount();
    if (!account || !_questionnaire || !_questionnaire->pubId) return false;
    const PubId& pub = *_questionnaire->pubId;
    // The session keeps its account id as text, so the number is converted before comparing.
    if (pub.idType == QLatin1String("TENANT") && _session.isTenant())
        return pub.tenantId && QString::number(*pub.tenantId) == account->accountId;
    if (pub.idType == QLatin1String("USER") && !_session.isTenant())
        return pub.userId && QString::number(*pub.userId) == account->accountId;
    return false;
}

// Points into _answers, so use the result before anything is appended there; null means the
// question has no entry yet.
QuestionnaireDetailController::Answer* QuestionnaireDetailController::answerOf(qint64 questionId)
{
    const auto it = std::find_if(_answers.begin(), _answers.end(),
                                 [&](const auto& entry) { return entry.first == questionId; });
    return it == _answers.end() ? nullptr : &it->second;
}

// Keeps one entry per question, in the order of first answering: answering 7, then 9, then 7 again
// leaves 7 before 9, with the new answer for 7. submitQuestionnaire counts these entries, so a
// duplicate would distort its comparison.
void QuestionnaireDetailController::store(qint64 questionId, Answer answer)
{
    if (Answer* existing = answerOf(questionId))
        *existing = std::move(answer); // keeps its place
    else
        _answers.emplace_back(questionId, std::move(answer));
    emit answersChanged();
}

void QuestionnaireDetailController::onSingleChoiceChanged(const QString& questionId, const QString& optionId)
{
    const std::optional<qint64> question = routeargument::idFromQml(questionId);
    const std::optional<qint64> option = routeargument::idFromQml(optionId);
    if (!question || !option) return;
    // The new list replaces the old one, so at most one option stays chosen.
    store(*question, QList<qint64>{*option});
}

void QuestionnaireDetailController::onMultiChoiceChanged(const QString& questionId, const QString& optionId,
                                                         bool ticked)
{
    const std::optional<qint64> questionOrNone = routeargument::idFromQml(questionId);
    const std::optional<qint64> optionOrNone = routeargument::idFromQml(optionId);
    if (!questionOrNone || !optionOrNone) return;
    const qint64 question = *questionOrNone;
    const qint64 option = *optionOrNone;
    // Starts from a copy of the options chosen so far, or from none if the entry is missing or
    // holds text. With [3, 5] chosen, ticking 5 again changes nothing and unticking 3 leaves [5].
    QList<qint64> chosen;
    if (const Answer* existing = answerOf(question)) {
        if (const auto* ids = std::get_if<QList<qint64>>(existing)) chosen = *ids;
    }
    if (ticked && !chosen.contains(option)) chosen.append(option);
    if (!ticked) chosen.removeAll(option);
    store(question, chosen);
}

void QuestionnaireDetailController::onTextChanged(const QString& questionId, const QString& text)
{
    if (const std::optional<qint64> question = routeargument::idFromQml(questionId)) store(*question, text);
}

// The type held in the entry decides the field: option ids go out as `selectedOptionIds`, text as
// `textAnswer`. An item carries one of the two, never both, and ids are numbers here, not text as
// for QML.
json::Array QuestionnaireDetailController::answerObjects() const
{
    json::Array items;
    for (const auto& [questionId, answer] : _answers) {
        if (const auto* ids = std::get_if<QList<qint64>>(&answer)) {
            json::Array chosen;
            for (qint64 optionId : *ids)
                chosen.append(optionId);
            items.append(json::Object{{"questionnaireItemId", questionId}, {"selectedOptionIds", chosen}});
        } else {
            items.append(
                json::Object{{"questionnaireItemId", questionId}, {"textAnswer", std::get<QString>(answer)}});
        }
    }
    return items;
}

void QuestionnaireDetailController::submitQuestionnaire()
{
    // Nothing can be sent before the load has succeeded, as the number of questions comes from the
    // loaded questionnaire.
    if (!_questionnaire || !_questionnaireId) return;
    ActionOptions options;
    options.flag = &_submitting;
    options.show = ActionOptions::Show::Snackbar;
    options.errorPrefix = QStringLiteral("提交失败: ");
    // As the answers stand now; later changes do not go with this submission.
    const json::Array items = answerObjects();
    // Read before the action starts, like the answers. Empty means the questionnaire came without
    // a question list, which differs from a list of length 0.
    const std::optional<qsizetype> questions = _questionnaire->questionnaireItems
                                                   ? std::optional(_questionnaire->questionnaireItems->size())
                                                   : std::nullopt;
    runAction(
        QStringLiteral("Questionnaire answers"),
        [this, id = *_questionnaireId, items, questions](Live live) -> QCoro::Task<> {
            // Thrown inside the action, so it leaves the coroutine the same way as an exception
            // from the request.
            if (!questions) throw ActionFailure(QStringLiteral("提交失败: 问卷缺少题目列表"));
            // With three questions and two entries the user gets a hint and the action ends
            // normally, without a request and with the page still open.
            if (qsizetype(items.items().size()) != *questions) {
                Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("请回答所有问题"));
                co_return;
            }
            co_await live(_repository.submitQuestionnaire(id, body(items)));
            // Reached only if the request did not throw, so a failed submission keeps the page and
            // its answers.
            closeOwnRoute(true);
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("问卷提交成功"));
        },
        options);
}

json::Object QuestionnaireDetailController::body(const json::Array& items)
{
    return json::Object{{"questionnaireItems", items}};
}

void QuestionnaireDetailController::goToStatisticsPage()
{
    // The id is the route's, so the statistics can be opened even if the questionnaire itself has
    // not loaded.
    if (!_questionnaireId) return;
    Router::instance().push(Routes::questionnaireStatistics(), QVariant::fromValue(*_questionnaireId));
}

} // namespace nestvale
