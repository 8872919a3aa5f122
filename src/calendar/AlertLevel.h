#pragma once

#include <QString>
#include <optional>

// The four alert levels; the numeric values are their stored indexes.
enum class AlertLevel { none = 0, warning = 1, critical = 2, wrapUp = 3 };

// "none", "warning", "critical", "wrapUp".
QString alertLevelName(AlertLevel level);
std::optional<AlertLevel> alertLevelFromName(const QString& name);
