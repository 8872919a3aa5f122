#pragma once

#include "cli/UsageError.h"

#include <functional>
#include <variant>

class CommandArguments;

// `wendrel effects editor`: the custom effects window, opened by the running tray program when there is
// one, else in this process until the window is closed.
namespace EffectsEditorCommand {

// Chooses the X11 platform before the application object exists; the work opens the window.
std::variant<std::function<int()>, UsageError> prepare(const CommandArguments& arguments);

} // namespace EffectsEditorCommand
