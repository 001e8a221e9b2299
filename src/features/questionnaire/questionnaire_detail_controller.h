#pragma once

#include "models/questionnaire/questionnaire.h"
#include "platform/controller/controller.h"
#include "platform/json/json_writer.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace nestvale {

class Clock;
class QuestionnaireRepository;
class SessionReader;


/// One questionnaire, answered once: the answers are kept per question in
/// the order the questions were first answered, and a submission goes out
/// only when every question has an entry. Read-only once submitted or past
/// its deadline.
class QuestionnaireDetailController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by QuestionnaireDetailBinding")
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    /// A questionnaire is held (loading ended well).
    Q_PROPERTY(bool loaded READ loaded NOTIFY questionnaireChanged)
    Q_PROPERTY(QString title READ title NOTIFY questionnaireChanged)
    Q_PROPERTY(QString content READ content NOTIFY questionnaireChanged)
    Q_PROPERTY(bool submitted READ submitted NOTIFY questionnaireChanged)
    Q_PROPERTY(bool isExpired READ isExpired NOTIFY questionnaireChanged)
    Q_PROPERTY(bool isPublisher READ isPublisher NOTIFY questionnaireChanged)
    /// Per question: id (decimal text), number (from 1), content, selectType,
    /// options (id, content), storedChoice (the stored option ids) and
    /// storedText (null when the user gave none).
    Q_PROPERTY(QVariantList questions READ questions NOTIFY questionnaireChanged)
    /// Question id → a list of option ids or a text, as answered so far.
    Q_PROPERTY(QVariantMap answers READ answersMap NOTIFY answersChanged)

public:
    /// `argument`: the questionnaire id. All references outlive the controller.
    QuestionnaireDetailController(QuestionnaireRepository& repository, const SessionReader& session,
                                  const Clock& clock, const QVariant& argument, QObject* parent = nullptr);

    bool isSubmitting() const { return _submitting.isOn(); }
    bool loaded() const { return _questionnaire.has_value(); }
    QString title() const;
    QString content() const;
    bool submitted() const;
    bool isExpired() const;
    bool isPublisher() const { return _isPublisher; }
    QVariantList questions() const;
    QVariantMap answersMap() const;
    const std::optional<Questionnaire>& questionnaire() const { return _questionnaire; }

    Q_INVOKABLE void onSingleChoiceChanged(const QString& questionId, const QString& optionId);
    Q_INVOKABLE void onMultiChoiceChanged(const QString& questionId, const QString& optionId, bool ticked);
    Q_INVOKABLE void onTextChanged(const QString& questionId, const QString& text);
    Q_INVOKABLE void submitQuestionnaire();
    Q_INVOKABLE void goToStatisticsPage();

signals:
    void isSubmittingChanged();
    void questionnaireChanged();
    void answersChanged();

protected:
    void onInit() override;

private:
    using Answer = std::variant<QList<qint64>, QString>;

    void fetchQuestionnaireDetail();
    bool checkIfPublisher() const;
    Answer* answerOf(qint64 questionId);
    /// One object per answer, in the order the questions were first answered.
    json::Array answerObjects() const;
    static json::Object body(const json::Array& items);
    void store(qint64 questionId, Answer answer);

    QuestionnaireRepository& _repository;
    const SessionReader& _session;
    const Clock& _clock;
    std::optional<qint64> _questionnaireId;
    BusyFlag _submitting;
    std::optional<Questionnaire> _questionnaire;
    bool _isPublisher = false;
    /// In the order the questions were first answered.
    std::vector<std::pair<qint64, Answer>> _answers;
};

} // namespace nestvale
