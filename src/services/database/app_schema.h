#pragma once

#include "platform/sqlite/sql_table.h"

#include <QList>

namespace nestvale {

/// The five tables of the local database in their current form.
class AppSchema
{
public:
    static constexpr int schemaVersion = 9;

    static const SqlTable& accounts();
    static const SqlTable& kVStore();
    static const SqlTable& chatMessages();
    static const SqlTable& conversations();
    static const SqlTable& notifications();

    /// Every table, in the order a new file creates them.
    static QList<const SqlTable*> tables();
};

} // namespace nestvale
