#pragma once

#include "models/questionnaire/questionnaire.h"
#include "models/questionnaire/questionnaire_statistics_model.h"
#include "platform/http/api_client.h"
#include "platform/json/json_writer.h"
#include "platform/list/page.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// Questionnaires: the public list, the user's own (published or
/// answered), detail and statistics, answering and creating.
class QuestionnaireRepository
{
public:
    explicit QuestionnaireRepository(ApiClient& api);

    /// One page of the questionnaires of one organisation, or of all.
    QCoro::Task<Page<Questionnaire>> getQuestionnaires(int pageNumber = 1, int pageSize = 20,
                                                       std::optional<qint64> tenantId = std::nullopt);
    /// `userRole`: "PUBLISHER" (published by the user) or "ATTENDEE"
    /// (answered by the user); one page of them.
    QCoro::Task<Page<Questionnaire>> getMyQuestionnaires(QString userRole, int pageNumber = 1,
                                                         int pageSize = 20);
    /// A reply without a questionnaire fails with "问卷不存在或已失效".
    QCoro::Task<Questionnaire> getQuestionnaireDetail(qint64 id);
    /// A reply without statistics fails with "问卷统计数据不存在或已失效".
    QCoro::Task<QuestionnaireStatisticsModel> getQuestionnaireStatistics(qint64 id);
    /// The caller's answers (`questionnaireItems`), sent as given.
    QCoro::Task<void> submitQuestionnaire(qint64 id, json::Object answers);
    /// The caller's new questionnaire, sent as given.
    QCoro::Task<void> createQuestionnaire(json::Object questionnaire);

private:
    ApiClient* _api;
};

} // namespace nestvale
