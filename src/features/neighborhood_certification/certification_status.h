#pragma once

#include <QString>

namespace nestvale {

/// The label of a certification's status, the same on the resident's list
/// and on the organisation's approval list. An unknown status shows its key,
/// as any text the tables do not hold.
QString certificationStatusLabel(const QString& status);

/// `createTime` as the lists show it: local time, "yyyy-MM-dd HH:mm"; the
/// server's text itself when it is no time.
QString certificationTimeText(const QString& createTime);

} // namespace nestvale
