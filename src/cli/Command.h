#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>
#include <vector>

class CommandArguments;
struct UsageError;

// An option of a command, named without its dashes ("at" for --at).
struct CommandOption {
    QString name{};
    QString valueName{}; // "TIME"; empty for an option that takes no value
    QString description{};
};

// A positional argument of a command.
struct CommandArgument {
    QString name{}; // "FILE"
    QString description{};
    bool required = true;
    QStringList choices{}; // the only values accepted, when not empty
};

// What application object a command runs in.
enum class CommandApplication {
    console,
    gui,
    // A GUI application that draws offscreen when there is no display.
    guiOffscreenWithoutDisplay,
};

// A command's work, ready to run with its options; returns the exit code.
using CommandWork = std::function<int()>;

// A subcommand of the wendrel executable, or a subcommand of one ("effects add"). Each command lives in its
// own file and registers itself with a static CommandRegistration, so the dispatcher needs no list of them.
// The dispatcher parses the arguments against the declared options and arguments; `prepare` sees only
// arguments that passed that check, and runs before the application object exists.
struct Command {
    QString name{};
    QString usage{};   // one line: "status [--calendar SOURCE]... [--at TIME] [--json] [--demo]"
    QString summary{}; // what it does, for `wendrel help`
    QList<CommandOption> options{};
    QList<CommandArgument> arguments{};
    std::vector<Command> subcommands{};
    QString defaultSubcommand{}; // runs when the first argument names no subcommand
    CommandApplication application = CommandApplication::console;
    // Reads the parsed arguments into the command's options: its work, or what is wrong with them.
    std::function<std::variant<CommandWork, UsageError>(const CommandArguments& arguments)> prepare{};

    // The subcommand called `subcommandName`, or nothing.
    const Command* subcommand(const QString& subcommandName) const;
};

namespace CommandExit {
inline constexpr int ok = 0;
inline constexpr int failure = 1;
inline constexpr int usage = 2;
} // namespace CommandExit

class CommandRegistry {
public:
    static void add(Command command);
    static const Command* find(const QString& name);
    // Sorted by name.
    static std::vector<const Command*> all();
};

struct CommandRegistration {
    explicit CommandRegistration(Command command) { CommandRegistry::add(std::move(command)); }
};
