#pragma once

#include "cli/Command.h"
#include "cli/CommandArguments.h"
#include "cli/UsageError.h"
#include "common/Instant.h"

#include <QStringList>
#include <optional>

// The options several commands take, declared and read in one place.
namespace SharedOptions {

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
