#pragma once

#include "cli/UsageError.h"

#include <QString>
#include <optional>

// `wendrel snapshot panel-settings [calendars]`: the idle view's sharing row and the settings section
// opened under its row, as the panel shows them with the default settings; with "calendars", the
// Calendars list opened over two sample calendars.
namespace SettingsSnapshot {

std::optional<UsageError> checkState(const QString& state);
int run(const QString& state, bool dark, double scale, const QString& out);

} // namespace SettingsSnapshot
