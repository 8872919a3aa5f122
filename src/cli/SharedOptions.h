#pragma once

#include "cli/Command.h"
#include "cli/CommandArguments.h"
#include "cli/UsageError.h"
#include "common/Instant.h"

#include <QStringList>
#include <optional>

// The options several commands take, declared and read in one place.
namespace SharedOptions {

// The longest stretch a command runs through on a simulated clock: a year of one-second ticks.
constexpr double maximumSimulatedSpan = 366 * 24 * 3600.0;
// What the time that ends such a stretch, begun at `startOption` (named with its dashes), must be.
QString simulatedEndWanted(const QString& startOption);

// --at TIME: the moment to act as now.
CommandOption at();
// --json: prints JSON instead of text.
CommandOption json();
// --calendar SOURCE, repeatable: a calendar file, folder or link.
CommandOption calendar();

// Reads --at into `at` (left as it is when not given), or says why the time is unreadable.
std::optional<UsageError> readAt(const CommandArguments& arguments, std::optional<Instant>& at);
// The same for any option whose value is a time, named without its dashes ("from").
std::optional<UsageError> readTime(const CommandArguments& arguments, const QString& option,
                                   std::optional<Instant>& time);
// Reads every --calendar into `sources`, or says why one is refused.
std::optional<UsageError> readCalendars(const CommandArguments& arguments, QStringList& sources);

} // namespace SharedOptions
