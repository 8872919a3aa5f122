#pragma once

#include "cli/CommandArguments.h"
#include "cli/UsageError.h"
#include "common/Instant.h"

#include <QString>
#include <optional>

// `wendrel snapshot report day|week [--at TIME]`: the report card of the period containing TIME (now by
// default), from the user's punctuality log, drawn as the panel shows it.
namespace ReportSnapshot {

// What is wrong with the period or the options for this view, if anything.
std::optional<UsageError> checkArguments(const CommandArguments& arguments, const QString& period);
int run(const QString& period, std::optional<Instant> at, bool dark, double scale, const QString& out);

} // namespace ReportSnapshot
