/*
 * Builds the paged lists behind the questionnaire centre and the user's two questionnaire tabs.
 * Each controller makes its QuestionnaireRows in the constructor, with a loader that calls the
 * repository, and starts loading only when onInit refreshes them. A failure travels back as the
 * model's error text, which the rows also put in a snackbar. Row ids come back from QML as text
 * and pass through openDetail, which drops a text that is no id instead of navigating.
 */
#include "questionnaire_list_controller.h"

#include "features/questionnaire/questionnaire_card_presenter.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/questionnaire_repository.h"
#include "route_names.h"

namespace nestvale {

namespace {

constexpr int kPageSize = 20;

void openDetail(const QString& id)
{
    if (const std::optional<qint64> questionnaireId = routeargument::idFromQml(id))
        questionnairecard::open(*questionnaireId);
}

/// The subtitle of "/my-questionnaires": the deadline in full, as the server gave it.
QString fullDeadline(const Questionnaire& q)
{
    // The conversion comes first so that the printed digits and the "Z" agree: a deadline of 20:00
    // at offset +08:00 reads "12:00:00.000Z", while 20:00 without a zone stays "20:00:00.000" with
    // no suffix.
    const QDateTime time = serverTime(q.deadline);
    return QStringLiteral("截止日期: ") + time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           (time.timeSpec() == Qt::LocalTime ? QString() : QStringLiteral("Z"));
}

// Only a QVariantMap is searched by key; any other argument is read as the number itself. A
// nullopt goes on to the repository as it is.
std::optional<qint64> tenantIdOf(const QVariant& argument)
{
    if (argument.typeId() == QMetaType::QVariantMap)
        return routeargument::integer(argument, QStringLiteral("tenantId"));
    return routeargument::integer(argument);
}

} // namespace

// LocalTime is taken to mean that no zone was given. Converting such a time would shift its digits
// by the device's own offset, so it is returned untouched.
QDateTime serverTime(const QDateTime& time)
{
    return time.timeSpec() == Qt::LocalTime ? time : time.toUTC();
}

QuestionnaireRows::QuestionnaireRows(Roles roles, Loader loader, QString errorPrefix, QObject* parent)
    : PagedListModel(std::move(roles), &Questionnaire::id, std::move(loader),
                     PagedListOptions{kPageSize, PageEnd::FirstPageOnly,
                                      [errorPrefix](const std::exception& e) {
                                          // The prefix is captured by copy because the model calls
                                          // this long after the constructor has returned. It
                                          // becomes part of errorText(), so the list and the
                                          // snackbar show the same words.
                                          return errorPrefix + nestvale::errorText(e);
                                      }},
                     parent)
{
    connect(this, &ListModelBase::errorTextChanged, this, [this] {
        // A change to an empty text means the error was cleared, and that must not pop up a blank
        // snackbar.
        if (!errorText().isEmpty()) Feedback::instance().showSnackbar(QStringLiteral("错误"), errorText());
    });
}

QuestionnaireListController::QuestionnaireListController(QuestionnaireRepository& repository,
                                                         const Clock& clock, const QVariant& argument,
                                                         QObject* parent)
    : Controller(parent), _tenantId(tenantIdOf(argument))
{
    // The loader copies the repository pointer and the tenant, so _tenantId must be set before
    // this point; changing it later would not reach the list.
    _rows = new QuestionnaireRows(
        questionnairecard::cardRoles(clock, questionnairecard::deadlineLine),
        [repo = &repository, tenant = _tenantId](Live, int page, int size) {
            return repo->getQuestionnaires(page, size, tenant);
        },
        QStringLiteral("无法加载问卷列表: "), this);
}

void QuestionnaireListController::onInit()
{
    _rows->refresh();
}

void QuestionnaireListController::openQuestionnaire(const QString& id)
{
    openDetail(id);
}

void QuestionnaireListController::createQuestionnaire()
{
    Router::instance().push(Routes::questionnaireCreate());
}

MyQuestionnairesController::MyQuestionnairesController(QuestionnaireRepository& repository,
                                                       const Clock& clock, QObject* parent)
    : Controller(parent)
{
    // Takes a role and returns the loader for it. The inner lambda holds its own copies of both
    // values, so it stays valid after this constructor ends.
    const auto loader = [repo = &repository](QString role) {
        return [repo, role](Live, int page, int size) { return repo->getMyQuestionnaires(role, page, size); };
    };
    _published = new QuestionnaireRows(questionnairecard::cardRoles(clock, fullDeadline),
                                       loader(QStringLiteral("PUBLISHER")),
                                       QStringLiteral("无法加载已发布的问卷: "), this);
    _attended = new QuestionnaireRows(questionnairecard::cardRoles(clock, fullDeadline),
                                      loader(QStringLiteral("ATTENDEE")),
                                      QStringLiteral("无法加载已参与的问卷: "), this);
}

void MyQuestionnairesController::onInit()
{
    // The two lists load independently: if one fails, the other still fills, and the differing
    // prefixes tell the user which one it was.
    _published->refresh();
    _attended->refresh();
}

void MyQuestionnairesController::openQuestionnaire(const QString& id)
{
    openDetail(id);
}

} // namespace nestvale
