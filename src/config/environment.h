#pragma once

#include <QString>

namespace nestvale {

/// The build environments, in declaration order.
enum class Environment { dev, staging, prod, emulator };

namespace EnvironmentUtil {
/// The first environment whose name equals `text` exactly; `dev` when none does.
Environment fromString(const QString& text);
/// "dev", "staging", ...
QString name(Environment env);
/// "Environment.dev", ...
QString toString(Environment env);
/// The environment this binary was built for.
Environment buildEnvironment();
} // namespace EnvironmentUtil

} // namespace nestvale
