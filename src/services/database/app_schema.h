#pragma once

#include "platform/sqlite/sql_table.h"

#include <QList>

namespace nestvale {

/// The five tables of the local database in their current form.
class AppSchema
{
public:
    /// 10: a chat message is keyed by its uuid and its owner, so one message
    /// sent to two accounts of this computer is kept for both.
    static constexpr int schemaVersion = 10;

    static const SqlTable& accounts();
    static const SqlTable& kVStore();
    static const SqlTable& chatMessages();
    static const SqlTable& conversations();
    static const SqlTable& notifications();

    /// Every table, in the order a new file creates them.
    static QList<const SqlTable*> tables();
};

} // namespace nestvale
