/*
 * Feeds the questionnaire tab through a list model that asks for ten rows a page. The constructor
 * only wires the loader; fetchQuestionnaires starts the loading, called from QML or by a change of
 * the current account.
 */
#include "questionnaire_tab_controller.h"

#include "features/questionnaire/questionnaire_card_presenter.h"
#include "platform/navigation/route_argument.h"
#include "repositories/questionnaire_repository.h"
#include "services/auth_service.h"

namespace nestvale {

QuestionnaireTabController::QuestionnaireTabController(QuestionnaireRepository& repository,
                                                       const Clock& clock, AuthService* session,
                                                       QObject* parent)
    : Controller(parent)
{
    QuestionnaireRepository* repo = &repository;
    _list = new PagedListModel<Questionnaire>(
        questionnairecard::cardRoles(clock, questionnairecard::publisherLine), &Questionnaire::id,
        [repo](Live, int page, int size) { return repo->getQuestionnaires(page, size); },
        PagedListOptions{10, PageEnd::OnShortPage, {}}, this);
    // The session is optional: without one the list simply follows no account change. With `this`
    // as context the connection ends when the controller is destroyed.
    if (session)
        connect(session, &AuthService::currentAccountChanged, this,
                &QuestionnaireTabController::fetchQuestionnaires);
}

void QuestionnaireTabController::fetchQuestionnaires()
{
    _list->reload();
}

void QuestionnaireTabController::openQuestionnaire(const QString& id) const
{
    if (const std::optional<qint64> value = routeargument::idFromQml(id)) questionnairecard::open(*value);
}

} // namespace nestvale
