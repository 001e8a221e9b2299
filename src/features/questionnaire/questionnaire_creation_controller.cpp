/*
 * Holds the form of a new questionnaire and sends it as one JSON body. The page writes through the
 * setters, which change the stored title, description, deadline and question list, and reads back
 * snapshots when a signal tells it to. Sending runs in a fixed order: field checks, then the
 * deadline, then the number of questions, and only then the request. Questions and options are
 * addressed by their current index, so an index is stale once an earlier entry has been removed.
 */
#include "questionnaire_creation_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/json/json_writer.h"
#include "platform/time/clock.h"
#include "repositories/questionnaire_repository.h"

#include <QDateTime>
#include <QTime>

namespace nestvale {

namespace {

// The last day that can be picked, itself included; latestDate and pickDeadline share it.
const QDate kLatestDeadline(2101, 1, 1);

} // namespace

QuestionnaireCreationController::QuestionnaireCreationController(QuestionnaireRepository& repository,
                                                                 const Clock& clock, QObject* parent)
    : Controller(parent), _repository(repository), _clock(clock),
      _submitting([this] { emit isSubmittingChanged(); })
{
}

// The day on this machine's calendar, which may differ from the UTC day. Asked anew at each call,
// so the lower limit moves on when midnight passes while the form is open.
QDate QuestionnaireCreationController::today() const
{
    return _clock.now().toLocalTime().date();
}

QString QuestionnaireCreationController::deadlineText() const
{
    return _deadline ? _deadline->toString(Qt::ISODate) : QString();
}

QString QuestionnaireCreationController::earliestDate() const
{
    return today().toString(Qt::ISODate);
}

QString QuestionnaireCreationController::latestDate() const
{
    return kLatestDeadline.toString(Qt::ISODate);
}

QString QuestionnaireCreationController::pickerDate() const
{
    return _deadline.value_or(today()).toString(Qt::ISODate);
}

// Builds a copy for the page. Changing the returned maps does not reach _questions; edits must
// come in through the setters.
QVariantList QuestionnaireCreationController::questions() const
{
    QVariantList out;
    for (const Question& q : _questions) {
        QVariantList options;
        for (const Option& o : q.options)
            options.append(QVariantMap{{"content", o.content}, {"error", o.error}});
        out.append(QVariantMap{{"selectType", q.selectType},
                               {"content", q.content},
                               {"contentError", q.contentError},
                               {"optionsError", q.optionsError},
                               {"choice", isChoice(q)},
                               {"options", options}});
    }
    return out;
}

void QuestionnaireCreationController::addQuestion(const QString& type)
{
    // An unknown type has to be stopped here, because isChoice takes everything but "TEXT" for a
    // choice question.
    if (type != QLatin1String("SINGLE_CHOICE") && type != QLatin1String("MULTIPLE_CHOICE") &&
        type != QLatin1String("TEXT"))
        return;
    _questions.append(Question{type, {}, {}, {}, {}});
    emit questionsChanged();
}

void QuestionnaireCreationController::removeQuestion(int question)
{
    if (question < 0 || question >= _questions.size()) return;
    _questions.removeAt(question);
    emit questionsChanged();
}

void QuestionnaireCreationController::setQuestionContent(int question, const QString& text)
{
    if (question < 0 || question >= _questions.size()) return;
    // No signal, since questionsChanged would make the page read the whole list again at each key.
    // The same holds for setOptionContent.
    _questions[question].content = text;
}

void QuestionnaireCreationController::addOptionToQuestion(int question)
{
    // The range is tested before isChoice indexes the list. A text question takes no options, so
    // the call does nothing for it.
    if (question < 0 || question >= _questions.size() || !isChoice(_questions[question])) return;
    _questions[question].options.append(Option{});
    emit questionsChanged();
}

void QuestionnaireCreationController::removeOptionFromQuestion(int question, int option)
{
    if (question < 0 || question >= _questions.size()) return;
    QList<Option>& options = _questions[question].options;
    if (option < 0 || option >= options.size()) return;
    options.removeAt(option);
    emit questionsChanged();
}

void QuestionnaireCreationController::setOptionContent(int question, int option, const QString& text)
{
    if (question < 0 || question >= _questions.size()) return;
    QList<Option>& options = _questions[question].options;
    if (option < 0 || option >= options.size()) return;
    options[option].content = text;
}

void QuestionnaireCreationController::pickDeadline(const QString& isoDate)
{
    const QDate picked = QDate::fromString(isoDate, Qt::ISODate);
    // Both ends are allowed: today passes, yesterday does not. A text that is no ISO date gives an
    // invalid QDate and is dropped as well.
    if (!picked.isValid() || picked < today() || picked > kLatestDeadline) return;
    if (_deadline == picked) return;
    _deadline = picked;
    emit deadlineChanged();
}

// Goes through the whole form without stopping at the first error, so the page can mark all empty
// fields at once. Having no questions at all is not an error here; createQuestionnaire looks at
// that itself.
bool QuestionnaireCreationController::validate()
{
    bool valid = true;
    // Returns the error to store and clears `valid` on the way. For a filled text it returns an
    // empty string, which also wipes the error left by an earlier check.
    const auto check = [&valid](const QString& text, const QString& error) {
        if (!text.isEmpty()) return QString();
        valid = false;
        return error;
    };
    _titleError = check(_title, tr_(QStringLiteral("questionnaire_title_hint")));
    _descriptionError = check(_description, tr_(QStringLiteral("questionnaire_description_hint")));
    for (Question& q : _questions) {
        q.contentError = check(q.content, tr_(QStringLiteral("topic_content_empty_error")));
        // Cleared first, as the branch below only sets it: a question that has gained an option
        // since the last check must lose its old message.
        q.optionsError.clear();
        if (isChoice(q) && q.options.isEmpty()) {
            q.optionsError = QStringLiteral("请至少添加一个选项");
            valid = false;
        }
        for (Option& o : q.options)
            o.error = check(o.content, tr_(QStringLiteral("option_content_empty_error")));
    }
    emit errorsChanged();
    // The errors of questions and options travel inside the questions list, so errorsChanged alone
    // would not show them.
    emit questionsChanged();
    return valid;
}

void QuestionnaireCreationController::createQuestionnaire()
{
    // The busy flag comes first, so a second tap during sending neither starts another request nor
    // touches the errors shown.
    if (_submitting.isOn() || !validate()) return;
    if (!_deadline) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("请选择截止日期"));
        return;
    }
    if (_questions.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("请至少添加一个问题"));
        return;
    }
    json::Array items;
    for (const Question& q : _questions) {
        // Stays empty for a text question, which is sent with an empty option list rather than
        // without the field.
        json::Array options;
        if (isChoice(q)) {
            for (const Option& o : q.options)
                options.append(json::Object{{"content", o.content}});
        }
        items.append(json::Object{
            {"content", q.content}, {"selectType", q.selectType}, {"questionnaireItemOptions", options}});
    }
    // The last moment of the picked day, on this machine's clock.
    const QDateTime deadline(*_deadline, QTime(23, 59, 59, 999));
    // The deadline goes out as an instant in milliseconds since the epoch, not as a day: if the
    // 1st is picked at UTC+8, it ends at 15:59:59.999 UTC on the 1st.
    json::Object body{{"title", _title},
                      {"content", _description},
                      {"deadline", deadline.toMSecsSinceEpoch()},
                      {"publiclyAccessible", true},
                      {"targeted", false},
                      {"questionnaireItems", items}};

    ActionOptions options;
    options.flag = &_submitting;
    options.show = ActionOptions::Show::Snackbar;
    options.errorPrefix = QStringLiteral("创建问卷失败: ");
    runAction(
        QStringLiteral("Questionnaire creation"),
        [this, body = std::move(body)](Live live) -> QCoro::Task<> {
            // If the request throws, the lines below are skipped, so the page stays open with
            // everything that was typed.
            co_await live(_repository.createQuestionnaire(body));
            closeOwnRoute();
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("问卷已成功创建"));
        },
        options);
}

} // namespace nestvale
