#pragma once

#include "models/appointment/schedule.h"
#include "platform/controller/live.h"
#include "platform/list/held_list_model.h"

#include <QCoro/QCoroTask>

namespace nestvale {

class Clock;

/// How a list of slots is ordered by start time; a slot without one counts
/// as starting when the list is loaded.
enum class ScheduleOrder
{
    LatestFirst,
    EarliestFirst,
};

/// Shows the slots `request` answers in `list`, in `order`. A failure is told
/// in a snackbar and keeps the rows the list had. Either way the list stops
/// loading; when `live` ends first, nothing is touched.
QCoro::Task<> loadScheduleList(Live live, QCoro::Task<QList<Schedule>> request, HeldListModel<Schedule>& list,
                               const Clock& clock, ScheduleOrder order);

} // namespace nestvale
