#pragma once

#include "cli/Command.h"

#include <QString>
#include <vector>

// Shell completion scripts for the declared commands: their names, subcommands, options, and file names
// where a value or argument names a file.
namespace CompletionScript {

// Defines _wendrel and binds it to `wendrel` with `complete`.
QString bash(const std::vector<const Command*>& commands);
// Defines _wendrel; sourced it binds it with `compdef`, placed in fpath as _wendrel it runs as the
// completion.
QString zsh(const std::vector<const Command*>& commands);

} // namespace CompletionScript
