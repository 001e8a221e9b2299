#pragma once

#include "platform/controller/controller.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace nestvale {

class Clock;
class QuestionnaireRepository;

/// Composes a new questionnaire: title, description, a deadline day and
/// single-choice, multiple-choice and text questions. The form is checked
/// when it is sent, not while typing; a choice question needs an option,
/// or it could never be answered. The deadline is the end of the picked
/// day, so that a questionnaire made for today is still open.
class QuestionnaireCreationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by QuestionnaireCreationBinding")
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(QString titleError READ titleError NOTIFY errorsChanged)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY errorsChanged)
    /// The picked day as "yyyy-MM-dd"; empty while none is picked.
    Q_PROPERTY(QString deadlineText READ deadlineText NOTIFY deadlineChanged)
    /// The days the picker offers ("yyyy-MM-dd"): today to 2101-01-01, and
    /// the day it opens on (the picked one, else today).
    Q_PROPERTY(QString earliestDate READ earliestDate NOTIFY deadlineChanged)
    Q_PROPERTY(QString latestDate READ latestDate CONSTANT)
    Q_PROPERTY(QString pickerDate READ pickerDate NOTIFY deadlineChanged)
    /// Per question: selectType, content, contentError, optionsError, and
    /// options (content, error). Changes when questions or options are added
    /// or removed and when the form is checked, not on each key.
    Q_PROPERTY(QVariantList questions READ questions NOTIFY questionsChanged)

public:
    /// Both outlive the controller.
    QuestionnaireCreationController(QuestionnaireRepository& repository, const Clock& clock,
                                    QObject* parent = nullptr);

    bool isSubmitting() const { return _submitting.isOn(); }
    QString titleError() const { return _titleError; }
    QString descriptionError() const { return _descriptionError; }
    QString deadlineText() const;
    QString earliestDate() const;
    QString latestDate() const;
    QString pickerDate() const;
    QVariantList questions() const;
    std::optional<QDate> deadline() const { return _deadline; }

    Q_INVOKABLE void setTitle(const QString& text) { _title = text; }
    Q_INVOKABLE void setDescription(const QString& text) { _description = text; }
    /// "SINGLE_CHOICE", "MULTIPLE_CHOICE" or "TEXT".
    Q_INVOKABLE void addQuestion(const QString& type);
    Q_INVOKABLE void removeQuestion(int question);
    Q_INVOKABLE void setQuestionContent(int question, const QString& text);
    Q_INVOKABLE void addOptionToQuestion(int question);
    Q_INVOKABLE void removeOptionFromQuestion(int question, int option);
    Q_INVOKABLE void setOptionContent(int question, int option, const QString& text);
    /// The picker's choice ("yyyy-MM-dd"); a day outside its range, or the
    /// one already picked, changes nothing.
    Q_INVOKABLE void pickDeadline(const QString& isoDate);
    Q_INVOKABLE void createQuestionnaire();

signals:
    void isSubmittingChanged();
    void errorsChanged();
    void deadlineChanged();
    void questionsChanged();

private:
    struct Option
    {
        QString content;
        QString error;
    };
    struct Question
    {
        QString selectType;
        QString content;
        QList<Option> options;
        QString contentError;
        QString optionsError;
    };

    QDate today() const;
    bool isChoice(const Question& q) const { return q.selectType != QLatin1String("TEXT"); }
    /// Sets every field's error; true when none is left.
    bool validate();

    QuestionnaireRepository& _repository;
    const Clock& _clock;
    BusyFlag _submitting;
    QString _title;
    QString _description;
    QString _titleError;
    QString _descriptionError;
    std::optional<QDate> _deadline;
    QList<Question> _questions;
};

} // namespace nestvale
