#pragma once

#include "models/questionnaire/questionnaire.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace nestvale {

class Clock;
class QuestionnaireRepository;

/// The rows of a questionnaire list: its first 20 only, with the roles its
/// page reads.
class QuestionnaireRows : public PagedListModel<Questionnaire>
{
public:
    /// A failed page shows `errorPrefix` and the error in the list and in a snackbar.
    QuestionnaireRows(Roles roles, Loader loader, QString errorPrefix, QObject* parent);
};

/// The questionnaire centre: every organisation's questionnaires, or one's,
/// as questionnaire cards (questionnairecard::cardRoles, deadline only).
class QuestionnaireListController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by QuestionnaireListBinding")
    Q_PROPERTY(nestvale::ListModelBase* questionnaires READ questionnaires CONSTANT)

public:
    /// `argument`: an organisation id, or a map with "tenantId"; anything
    /// else lists all. Both references outlive the controller.
    QuestionnaireListController(QuestionnaireRepository& repository, const Clock& clock,
                                const QVariant& argument, QObject* parent = nullptr);

    ListModelBase* questionnaires() const { return _rows; }
    std::optional<qint64> tenantId() const { return _tenantId; }

    Q_INVOKABLE void openQuestionnaire(const QString& id);
    Q_INVOKABLE void createQuestionnaire();

protected:
    void onInit() override;

private:
    std::optional<qint64> _tenantId;
    QuestionnaireRows* _rows;
};

/// The user's questionnaires in two tabs: published and answered. Rows have
/// the card roles (questionnairecard::cardRoles) with the full deadline as
/// subtitle; their page reads the id, title, subtitle, submitted and expired.
class MyQuestionnairesController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by MyQuestionnairesBinding")
    Q_PROPERTY(nestvale::ListModelBase* publishedQuestionnaires READ published CONSTANT)
    Q_PROPERTY(nestvale::ListModelBase* attendedQuestionnaires READ attended CONSTANT)

public:
    MyQuestionnairesController(QuestionnaireRepository& repository, const Clock& clock,
                               QObject* parent = nullptr);

    ListModelBase* published() const { return _published; }
    ListModelBase* attended() const { return _attended; }

    Q_INVOKABLE void openQuestionnaire(const QString& id);

protected:
    void onInit() override;

private:
    QuestionnaireRows* _published;
    QuestionnaireRows* _attended;
};

/// The deadline as the server meant it: a time with a zone in UTC, one
/// without as given.
QDateTime serverTime(const QDateTime& time);

} // namespace nestvale
