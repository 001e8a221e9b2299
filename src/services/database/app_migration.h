#pragma once

#include "platform/sqlite/sqlite_connection.h"

#include <QString>

#include <functional>
#include <vector>

namespace nestvale {

/// Brings a database file to the current schema when it is opened.
class AppMigration
{
public:
    /// One upgrade action; it runs for a file whose version is below `bound`.
    struct Step
    {
        int bound;
        QString what;
        std::function<void(SqliteConnection&)> run;
    };

    /// The upgrade steps, in the order they run.
    static const std::vector<Step>& steps();

    /// Reads the file's version and creates (version 0) or upgrades it, in
    /// one transaction: a failing step leaves the file as it was and throws.
    /// A file of the current version or newer is left alone, its version too.
    static void prepare(SqliteConnection& db);
};

} // namespace nestvale
