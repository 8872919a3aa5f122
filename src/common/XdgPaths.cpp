#include "common/XdgPaths.h"

#include <QDir>

namespace {

QString fromEnvironment(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    // Relative values are invalid by the XDG rules and ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return value;
    }
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

} // namespace

namespace XdgPaths {

QString configHome() {
    return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataHome() {
    return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString cacheHome() {
    return fromEnvironment("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString wendrelDataFolder() {
    return dataHome() + QStringLiteral("/Wendrel");
}

QString wendrelCacheFolder() {
    return cacheHome() + QStringLiteral("/Wendrel");
}

QString effectsFolder() {
    return wendrelDataFolder() + QStringLiteral("/Effects");
}

} // namespace XdgPaths
