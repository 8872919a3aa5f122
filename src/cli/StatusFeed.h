#pragma once

#include "cli/StatusFeedLine.h"
#include "common/Instant.h"

#include <optional>

class Application;
class SimulatedClock;

// `wendrel status --follow`: looks at the calendars once a second, the way the tray icon does, and writes
// a line to standard output whenever what it says changes, so at most one a second. It ends at `until`
// when one is given, and as soon as nobody reads its output any more (a bar that quits closes the pipe).
class StatusFeed {
public:
    struct Options {
        StatusFeedLine::Format format = StatusFeedLine::Format::text;
        std::optional<Instant> until;
        // Starts each line with the instant it is written at and a tab (for dry runs).
        bool stamped = false;
    };

    // Runs over the application's calendar monitor, clock and timers; with `simulated` (the application's
    // clock) the feed runs through to `until` without waiting, else on the event loop. Returns the exit
    // code.
    static int run(Application& app, const Options& options, SimulatedClock* simulated);
};
