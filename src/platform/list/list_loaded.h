#pragma once

#include "platform/list/list_model_base.h"

#include <QCoroTask>
#include <QPointer>

namespace nestvale {

/// Ends once the list has no first page or refresh on its way (at once when
/// it has none), or once the list is gone: for work that reloads a list and
/// holds its own busy mark until the new rows are in.
QCoro::Task<> untilLoaded(QPointer<ListModelBase> list);

} // namespace nestvale
