#pragma once

// The program that runs all day: the tray icon, the panel, the overlay and the one-second tick.
namespace TrayProgram {

struct Options {
    // The built-in demo calendar around now, with settings and log in a temporary folder.
    bool demo = false;
};

// Runs until the user quits or the process is asked to end; returns the exit code. Needs a QApplication.
// A second start in the same session asks the running one to open its panel and returns at once.
int run(const Options& options);

} // namespace TrayProgram
