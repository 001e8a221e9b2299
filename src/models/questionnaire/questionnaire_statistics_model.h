#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

namespace nestvale {

/// How many users chose one option.
struct OptionStatistics
{
    QString content;
    qint64 total = 0;

    static OptionStatistics fromJson(const QJsonValue& json);

    bool operator==(const OptionStatistics&) const = default;
};

/// The counts of one question.
struct ItemStatistics
{
    /// The question.
    QString content;
    QList<OptionStatistics> optionStatistics;

    static ItemStatistics fromJson(const QJsonValue& json);

    bool operator==(const ItemStatistics&) const = default;
};

/// The answer statistics of one questionnaire, for its publisher. Strict,
/// as the questionnaire records are.
struct QuestionnaireStatisticsModel
{
    QString title;
    /// How many users answered.
    qint64 totalAttendee = 0;
    QList<ItemStatistics> itemStatistics;

    static QuestionnaireStatisticsModel fromJson(const QJsonValue& json);

    bool operator==(const QuestionnaireStatisticsModel&) const = default;
};

} // namespace nestvale
