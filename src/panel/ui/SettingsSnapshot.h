#pragma once

#include "ui/ViewSnapshot.h"

// Pictures of the settings section for `wendrel snapshot panel-settings [calendars]`: the idle view's
// sharing row and the settings section opened under its row, as the panel shows them with the default
// settings; with `calendars`, the Calendars list opened over two sample calendars.
namespace SettingsSnapshot {

ViewSnapshot::Result render(bool calendars, bool dark, double scale);

} // namespace SettingsSnapshot
