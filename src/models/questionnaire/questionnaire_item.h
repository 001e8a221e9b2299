#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// One answer option of a question.
struct QuestionnaireItemOption
{
    qint64 id = 0;
    QString content;

    static QuestionnaireItemOption fromJson(const QJsonValue& json);

    bool operator==(const QuestionnaireItemOption&) const = default;
};

/// One question, with the current user's answer when there is one.
struct QuestionnaireItem
{
    qint64 id = 0;
    /// The question.
    QString content;
    /// "SINGLE_CHOICE", "MULTIPLE_CHOICE" or "TEXT".
    QString selectType;
    /// Empty for a text question.
    QList<QuestionnaireItemOption> questionnaireItemOptions;
    std::optional<QList<qint64>> selectedOptionIds;
    std::optional<QString> textAnswer;

    /// Strict: required keys, strict dates (see Questionnaire).
    static QuestionnaireItem fromJson(const QJsonValue& json);

    bool operator==(const QuestionnaireItem&) const = default;
};

} // namespace nestvale
