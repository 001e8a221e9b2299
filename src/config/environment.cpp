/*
 * Converts build environments to text and back through the single set of names in `name`, so the
 * two directions cannot drift apart.
 */
#include "environment.h"

#include "config/build_settings.h"

#include <array>

namespace nestvale::EnvironmentUtil {

namespace {
// A new enumerator must be added here as well as in `name`, or its text would be read as dev.
constexpr std::array<Environment, 4> kAll{Environment::dev, Environment::staging, Environment::prod,
                                          Environment::emulator};
}

QString name(Environment env)
{
    switch (env) {
    case Environment::dev: return QStringLiteral("dev");
    case Environment::staging: return QStringLiteral("staging");
    case Environment::prod: return QStringLiteral("prod");
    case Environment::emulator: return QStringLiteral("emulator");
    }
    return {};
}

QString toString(Environment env)
{
    return QStringLiteral("Environment.") + name(env);
}

Environment fromString(const QString& text)
{
    // The match is exact: "Prod" finds nothing, and neither does "Environment.prod" as `toString`
    // writes it, so both give dev.
    for (Environment env : kAll) {
        if (name(env) == text)
            return env;
    }
    return Environment::dev;
}

Environment buildEnvironment()
{
    return fromString(QStringLiteral(NESTVALE_BUILD_ENVIRONMENT));
}

} // namespace nestvale::EnvironmentUtil
