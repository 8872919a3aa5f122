#pragma once

#include "cli/Command.h"

#include <QString>
#include <vector>

// The manual page wendrel(1) in roff with the man macros, written from the commands' declarations, so
// that it says what --help says: every command and subcommand with its usage, arguments and options.
namespace ManualPage {

QString roff(const std::vector<const Command*>& commands);

// `text` as roff text: backslashes and hyphens escaped, and a leading dot or quote kept from being read
// as a request.
QString escaped(const QString& text);

} // namespace ManualPage
