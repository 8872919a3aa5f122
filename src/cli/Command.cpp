/*
 * Keeps the registered commands in one list, filled by static registration objects and searched by
 * name when a command line is resolved.
 */
#include "cli/Command.h"

#include <algorithm>
#include <memory>

namespace {

std::vector<std::unique_ptr<Command>>& commands() {
    // Built on first use, so registrations in other source files can add commands whatever the
    // order of static initialisation. Holding pointers keeps the addresses that find() returns
    // valid while the vector grows.
    static std::vector<std::unique_ptr<Command>> registered;
    return registered;
}

} // namespace

const Command* Command::subcommand(const QString& subcommandName) const {
    for (const Command& candidate : subcommands) {
        if (candidate.name == subcommandName) {
            return &candidate;
        }
    }
    return nullptr;
}

void CommandRegistry::add(Command command) {
    commands().push_back(std::make_unique<Command>(std::move(command)));
}

const Command* CommandRegistry::find(const QString& name) {
    for (const auto& command : commands()) {
        if (command->name == name) {
            return command.get();
        }
    }
    return nullptr;
}

std::vector<const Command*> CommandRegistry::all() {
    std::vector<const Command*> result;
    for (const auto& command : commands()) {
        result.push_back(command.get());
    }
    std::sort(result.begin(), result.end(),
              [](const Command* a, const Command* b) { return a->name < b->name; });
    return result;
}
