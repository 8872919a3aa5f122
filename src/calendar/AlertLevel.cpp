#include "calendar/AlertLevel.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<AlertLevel, const char*>, 4> levelNames{{
    {AlertLevel::none, "none"},
    {AlertLevel::warning, "warning"},
    {AlertLevel::critical, "critical"},
    {AlertLevel::wrapUp, "wrapUp"},
}};

} // namespace

QString alertLevelName(AlertLevel level) {
    for (const auto& [candidate, name] : levelNames) {
        if (candidate == level) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

std::optional<AlertLevel> alertLevelFromName(const QString& name) {
    for (const auto& [level, candidate] : levelNames) {
        if (name == QLatin1String(candidate)) {
            return level;
        }
    }
    return std::nullopt;
}
