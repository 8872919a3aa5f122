#include "cli/StatusFeed.h"

#include "app/Application.h"
#include "calendar/CalendarMonitor.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/SimulatedClock.h"

#include <QEventLoop>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// Whether the reading end of standard output has been closed; a terminal or a file never is.
bool outputClosed() {
    pollfd output{STDOUT_FILENO, 0, 0};
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

// Writes the line at once, as a bar waits for it. False when the output is gone.
bool writeLine(const QStringList& fields) {
    Output::line(fields);
    std::fflush(stdout);
    return std::ferror(stdout) == 0;
}

} // namespace

int StatusFeed::run(Application& app, const Options& options, SimulatedClock* simulated) {
    // A closed pipe then makes the write fail instead of ending the program by the signal.
    std::signal(SIGPIPE, SIG_IGN);

    CalendarMonitor& monitor = app.calendarMonitor();
    const Clock& clock = app.clock();
    QEventLoop loop;
    bool done = false;
    std::optional<QString> last;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    const auto look = [&] {
        if (done) {
            return;
        }
        const Instant now = clock.now();
        if (options.until && now > *options.until) {
            finish();
            return;
        }
        const QString line = StatusFeedLine::at(monitor, now).formatted(options.format);
        if (line == last) {
            if (outputClosed()) {
                finish();
            }
            return;
        }
        last = line;
        if (!writeLine(options.stamped ? QStringList{now.toIsoUtc(), line} : QStringList{line})) {
            finish();
        }
    };

    look();
    const auto timer = app.timers().every(1, look);
    if (simulated != nullptr && options.until) {
        simulated->advanceTo(*options.until);
    } else if (!done) {
        loop.exec();
    }
    return CommandExit::ok;
}
