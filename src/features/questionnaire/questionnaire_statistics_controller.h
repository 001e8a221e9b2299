#pragma once

#include "models/questionnaire/questionnaire_statistics_model.h"
#include "platform/controller/controller.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace nestvale {

class QuestionnaireRepository;

/// "37.5": `count` of `attendees` as a percentage with one decimal, a half
/// rounded up; "0.0" when nobody answered.
QString percentText(qint64 count, qint64 attendees);

/// The answer counts of one questionnaire, for its publisher.
class QuestionnaireStatisticsController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by QuestionnaireStatisticsBinding")
    Q_PROPERTY(bool loaded READ loaded NOTIFY statisticsChanged)
    Q_PROPERTY(QString title READ title NOTIFY statisticsChanged)
    Q_PROPERTY(QString totalAttendee READ totalAttendee NOTIFY statisticsChanged)
    /// Per question: number (from 1), content and options (content, ratio
    /// from 0 to 1, figures as "3票 (37.5%)").
    Q_PROPERTY(QVariantList items READ items NOTIFY statisticsChanged)

public:
    /// `argument`: the questionnaire id. The repository outlives the controller.
    QuestionnaireStatisticsController(QuestionnaireRepository& repository, const QVariant& argument,
                                      QObject* parent = nullptr);

    bool loaded() const { return _statistics.has_value(); }
    QString title() const { return _statistics ? _statistics->title : QString(); }
    QString totalAttendee() const
    {
        return _statistics ? QString::number(_statistics->totalAttendee) : QString();
    }
    QVariantList items() const;

signals:
    void statisticsChanged();

protected:
    void onInit() override;

private:

    QuestionnaireRepository& _repository;
    std::optional<qint64> _questionnaireId;
    std::optional<QuestionnaireStatisticsModel> _statistics;
};

} // namespace nestvale
