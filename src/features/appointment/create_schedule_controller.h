#pragma once

#include "models/position.h"
#include "platform/controller/controller.h"

#include <QDateTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AppointmentRepository;
class Clock;
class TenantRepository;

/// A new slot for one of the organisation's positions: its start and end
/// (the end after the start), how many may book it, and the position.
/// Closes with true once the server took it.
class CreateScheduleController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by CreateScheduleBinding")
    /// The positions' names, in the server's order.
    Q_PROPERTY(QVariantList positionNames READ positionNames NOTIFY positionsChanged)
    Q_PROPERTY(bool positionsLoading READ positionsLoading NOTIFY positionsChanged)
    /// The chosen position's index in positionNames; -1 for none.
    Q_PROPERTY(int selectedPosition READ selectedPosition NOTIFY formChanged)
    /// The chosen times as the pickers give them ("yyyy-MM-ddTHH:mm", local),
    /// and as the fields show them ("yyyy-MM-dd HH:mm"); empty when none.
    Q_PROPERTY(QString startTime READ startTime NOTIFY formChanged)
    Q_PROPERTY(QString endTime READ endTime NOTIFY formChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY formChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY formChanged)
    Q_PROPERTY(QString capacity MEMBER _capacity NOTIFY formChanged)
    /// The fields' messages after a submission; empty when the field passed.
    Q_PROPERTY(QString positionError READ positionError NOTIFY errorsChanged)
    Q_PROPERTY(QString startError READ startError NOTIFY errorsChanged)
    Q_PROPERTY(QString endError READ endError NOTIFY errorsChanged)
    Q_PROPERTY(QString capacityError READ capacityError NOTIFY errorsChanged)
    /// What the date picker offers ("yyyy-MM-dd"): today to 365 days ahead.
    Q_PROPERTY(QString firstDay READ firstDay CONSTANT)
    Q_PROPERTY(QString lastDay READ lastDay CONSTANT)
    /// Where each field's pickers open: its value, else now.
    Q_PROPERTY(QString startInitialDate READ startInitialDate NOTIFY formChanged)
    Q_PROPERTY(QString startInitialTime READ startInitialTime NOTIFY formChanged)
    Q_PROPERTY(QString endInitialDate READ endInitialDate NOTIFY formChanged)
    Q_PROPERTY(QString endInitialTime READ endInitialTime NOTIFY formChanged)

public:
    CreateScheduleController(AppointmentRepository& appointments, TenantRepository& tenants, const Clock& clock,
                             QObject* parent = nullptr);

    QVariantList positionNames() const;
    const QList<Position>& positions() const { return _positions; }
    bool positionsLoading() const { return _positionsLoading; }
    int selectedPosition() const { return _selected; }
    QString startTime() const;
    QString endTime() const;
    QString startText() const;
    QString endText() const;
    QString positionError() const { return _positionError; }
    QString startError() const { return _startError; }
    QString endError() const { return _endError; }
    QString capacityError() const { return _capacityError; }
    QString firstDay() const;
    QString lastDay() const;
    QString startInitialDate() const;
    QString startInitialTime() const;
    QString endInitialDate() const;
    QString endInitialTime() const;

    Q_INVOKABLE void fetchTenantPositions();
    Q_INVOKABLE void onPositionSelected(int index);
    /// A picked date and time ("yyyy-MM-ddTHH:mm") for the start (`isStart`)
    /// or the end. A new start after the chosen end clears the end.
    Q_INVOKABLE void selectDateTime(bool isStart, const QString& picked);
    /// Checks the form and sends the slot; ignored while one is on its way.
    Q_INVOKABLE void createSchedule();

signals:
    void positionsChanged();
    void formChanged();
    void errorsChanged();

protected:
    void onInit() override;

private:
    /// Runs the fields' checks; true when all passed.
    bool validate();
    QCoro::Task<> send(Live live, QDateTime start, QDateTime end, qint64 capacity, qint64 positionId);

    AppointmentRepository& _appointments;
    TenantRepository& _tenants;
    const Clock& _clock;
    QList<Position> _positions;
    bool _positionsLoading = true;
    int _selected = -1;
    std::optional<QDateTime> _start;
    std::optional<QDateTime> _end;
    QString _capacity;
    QString _positionError, _startError, _endError, _capacityError;
};

} // namespace nestvale
