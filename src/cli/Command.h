#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A subcommand of the wendrel executable. Each command lives in its own file and registers itself with
// a static CommandRegistration, so the dispatcher needs no list of them.
struct Command {
    QString name;
    QString usage;   // one line: "status [--calendar SOURCE]... [--at TIME] [--json] [--demo]"
    QString summary; // what it does, for `wendrel help`
    // Runs with the arguments after the command name; returns the exit code.
    std::function<int(const QStringList& arguments)> run;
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
