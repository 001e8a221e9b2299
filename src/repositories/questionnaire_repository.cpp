/*
 * Sends the questionnaire requests and reads their replies, one request per call, through a client
 * that must outlive the returned tasks. The two lists keep the page figures beside the entries so
 * that a caller can load further pages. The reads of one record add a second check after the error
 * rule, and the writes forward the caller's JSON without looking into it.
 */
#include "questionnaire_repository.h"

#include "repositories/support/endpoint.h"

namespace nestvale {

QuestionnaireRepository::QuestionnaireRepository(ApiClient& api) : _api(&api) {}

QCoro::Task<Page<Questionnaire>> QuestionnaireRepository::getQuestionnaires(int pageNumber, int pageSize,
                                                                            std::optional<qint64> tenantId)
{
    // A call with the defaults asks for page 1 of 20 entries, and a missing tenantId leaves the
    // key out altogether, which widens the list to all organisations.
    return rest::get(QStringLiteral("/questionnaires"))
        .query(QueryParameters()
                   .add("pageNumber", pageNumber)
                   .add("pageSize", pageSize)
                   .add("paginationNeeded", true)
                   .addIfPresent("tenantId", tenantId))
        .rule(rest::prefixed("获取问卷列表失败: "))
        .page<Questionnaire>(*_api);
}

QCoro::Task<Page<Questionnaire>> QuestionnaireRepository::getMyQuestionnaires(QString userRole,
                                                                              int pageNumber, int pageSize)
{
    return rest::get(QStringLiteral("/personal/questionnaires"))
        .query(QueryParameters()
                   .add("userRole", userRole)
                   .add("pageNumber", pageNumber)
                   .add("pageSize", pageSize)
                   .add("paginationNeeded", true))
        .rule(rest::prefixed("获取我的问卷列表失败: "))
        .page<Questionnaire>(*_api);
}

QCoro::Task<Questionnaire> QuestionnaireRepository::getQuestionnaireDetail(qint64 id)
{
    // The error rule runs first, so a failing code reports the prefix with the server's message;
    // the fixed text is reached just when the code passed but no object came under "data".
    return rest::get(rest::path("/questionnaires/", id))
        .rule(rest::prefixed("获取问卷详情失败: "))
        .record<Questionnaire>(*_api, rest::unlessObject("问卷不存在或已失效"));
}

QCoro::Task<QuestionnaireStatisticsModel> QuestionnaireRepository::getQuestionnaireStatistics(qint64 id)
{
    return rest::get(rest::path("/questionnaires/", id, "/statistics"))
        .rule(rest::prefixed("获取问卷统计数据失败: "))
        .record<QuestionnaireStatisticsModel>(*_api, rest::unlessObject("问卷统计数据不存在或已失效"));
}

QCoro::Task<void> QuestionnaireRepository::submitQuestionnaire(qint64 id, json::Object answers)
{
    // Nothing validates the answers here; a malformed object shows up as the server's refusal
    // behind this prefix.
    return rest::post(rest::path("/questionnaires/", id, "/answers"))
        .body(answers)
        .rule(rest::prefixed("提交问卷失败: "))
        .none(*_api);
}

QCoro::Task<void> QuestionnaireRepository::createQuestionnaire(json::Object questionnaire)
{
    return rest::post(QStringLiteral("/questionnaires"))
        .body(questionnaire)
        .rule(rest::prefixed("创建问卷失败: "))
        .none(*_api);
}

} // namespace nestvale
