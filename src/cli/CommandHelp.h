#pragma once

#include "cli/Command.h"

#include <QString>

namespace CommandHelp {

// What `wendrel <commandPath> --help` prints: the usage line, the summary, the subcommands, the positional
// arguments and the options, ending in a newline.
QString text(const Command& command, const QString& commandPath);

} // namespace CommandHelp
