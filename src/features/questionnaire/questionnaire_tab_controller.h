#pragma once

#include "models/questionnaire/questionnaire.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;
class Clock;
class QuestionnaireRepository;

/// The home page's questionnaire tab: all questionnaires, ten a page. The
/// tab reloads the first page each time it is shown; a failed load shows
/// nothing beyond the list's own state.
class QuestionnaireTabController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the home page's binding")
    /// Rows of questionnaire cards (questionnairecard::cardRoles).
    Q_PROPERTY(nestvale::ListModelBase* questionnaires READ questionnaires CONSTANT)

public:
    /// The repository, the clock and the session outlive the controller.
    /// Another current account in `session` empties the list and loads its
    /// first page again.
    QuestionnaireTabController(QuestionnaireRepository& repository, const Clock& clock,
                               AuthService* session = nullptr, QObject* parent = nullptr);

    ListModelBase* questionnaires() const { return _list; }
    const QList<Questionnaire>& questionnaireList() const { return _list->items(); }

    /// The first page again, from an empty list (the tab was shown).
    Q_INVOKABLE void fetchQuestionnaires();
    /// Opens the detail of the questionnaire with this id (decimal text).
    Q_INVOKABLE void openQuestionnaire(const QString& id) const;

private:
    PagedListModel<Questionnaire>* _list;
};

} // namespace nestvale
