// The tray program's longest stall while a large calendar file changes on disk: a ticking timer on the
// main thread (as the tray's second-by-second tick, but every millisecond) asks the monitor for its alert
// from the change until the changed meeting has arrived, and the longest gap between two ticks is the
// longest the tray was frozen. The monitor reads in place (as commands do, and as the tray did) and in the
// background (as the tray program does), over calendars of about 10, 25 and 50 MB, as a file and as a
// subscription link served on this machine (fetched again, checked, parsed and taken in). Prints its own
// table.
#include "calendar/CalendarMonitor.h"
#include "calendar/CalendarReader.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "common/Settings.h"
#include "fakes/FakeClock.h"
#include "support/TinyHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// 2027-03-10T09:00:00Z
const Instant now = Instant::fromSecondsSince1970(1804669200.0);

QByteArray calendarText(int fillers, const QByteArray& title) {
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel bench//EN\r\n";
    text.reserve(qsizetype(fillers) * 260);
    for (int index = 0; index < fillers; ++index) {
        const QByteArray number = QByteArray::number(index);
        text += "BEGIN:VEVENT\r\nUID:filler-" + number +
                "@example.com\r\nDTSTAMP:20200101T120000Z\r\nDTSTART:2020" +
                QByteArray::number(1 + index % 12).rightJustified(2, '0') +
                "15T100000Z\r\nDURATION:PT30M\r\nSUMMARY:Old meeting number " + number +
                "\r\nLOCATION:Room " + number +
                "\r\nDESCRIPTION:Notes of a meeting long gone, kept by the server\r\nEND:VEVENT\r\n";
    }
    text +=
        "BEGIN:VEVENT\r\nUID:meeting@example.com\r\nDTSTAMP:20270201T120000Z\r\nDTSTART:20270310T090100Z\r\n"
        "DURATION:PT30M\r\nSUMMARY:" +
        title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    return text;
}

bool write(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

bool hasMeeting(const CalendarMonitor& monitor, const QString& title) {
    return std::any_of(monitor.meetings().cbegin(), monitor.meetings().cend(),
                       [&](const Meeting& meeting) { return meeting.title == title; });
}

struct Stall {
    double longestMilliseconds = -1;
    double untilArrivedMilliseconds = -1;
};

// Ticks every millisecond from the change until `title` is among the monitor's meetings; `change`
// changes the calendar.
Stall measure(CalendarMonitor& monitor, const std::function<void()>& change, const QByteArray& title) {
    QEventLoop loop;
    // Everything from the change on counts: the store noticing a file's change, and a link's new answer
    // fetched, checked and parsed before the store announces it.
    change();
    bool changed = true;
    QElapsedTimer sinceChange;
    QElapsedTimer sinceTick;
    Stall stall;
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!changed) {
            return;
        }
        // The time away from the event loop: since the last tick ended, and within this one.
        if (!sinceChange.isValid()) {
            sinceChange.start();
        } else {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        }
        QElapsedTimer within;
        within.start();
        monitor.evaluate(now + 1);
        longest = std::max(longest, within.nsecsElapsed() / 1e6);
        sinceTick.start();
        if (hasMeeting(monitor, QString::fromLatin1(title))) {
            stall.longestMilliseconds = longest;
            stall.untilArrivedMilliseconds = sinceChange.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    tick.start();
    loop.exec();
    return stall;
}

void row(int fillers, bool link, bool background) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.ics"));
    TinyHttpServer server;
    server.body = calendarText(fillers, "First");
    if (!write(path, server.body)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return;
    }
    MemorySettings settings;
    settings.setCalendarSources({link ? server.url(QStringLiteral("/large.ics")) : path});
    settings.setCalendarAccessGranted(true);
    IcsCalendarStore store(settings, nullptr, folder.filePath(QStringLiteral("cache")));
    store.setFeedTimeout(60000);
    FakeClock clock(now);
    CalendarReader reader(store);
    CalendarMonitor monitor(store, clock);
    if (background) {
        monitor.readInBackground(reader);
    }
    // The first read, outside the measurement; a link has its first copy once the fetch has ended.
    QEventLoop first;
    QTimer poll;
    if (store.feedsPending()) {
        QObject::connect(&store, &IcsCalendarStore::feedsSettled, &first, &QEventLoop::quit);
        QTimer::singleShot(60000, &first, &QEventLoop::quit);
        first.exec();
    }
    monitor.checkExistingAccess();
    QObject::connect(&poll, &QTimer::timeout, &first, [&] {
        monitor.evaluate(now);
        if (hasMeeting(monitor, QStringLiteral("First"))) {
            first.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(60000, &first, &QEventLoop::quit);
    first.exec();
    poll.stop();
    if (!hasMeeting(monitor, QStringLiteral("First"))) {
        std::printf("| %8.1f MB | %-4s | %-13s | the calendar was never read |\n", server.body.size() / 1e6,
                    link ? "link" : "file", background ? "background" : "in place");
        std::fflush(stdout);
        return;
    }

    const QByteArray moved = calendarText(fillers + 1, "Moved");
    const Stall stall = measure(
        monitor,
        [&] {
            if (link) {
                server.body = moved;
                store.refreshFeeds();
            } else {
                write(path, moved);
            }
        },
        "Moved");
    std::printf("| %8.1f MB | %-4s | %-13s | %17.1f ms | %19.1f ms |\n", QFileInfo(path).size() / 1e6,
                link ? "link" : "file", background ? "background" : "in place", stall.longestMilliseconds,
                stall.untilArrivedMilliseconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    std::printf("| calendar    | as   | monitor reads | longest main stall   | change to new meeting  |\n");
    std::printf("|-------------|------|---------------|----------------------|------------------------|\n");
    for (const bool link : {false, true}) {
        for (const int fillers : {40000, 100000, 200000}) {
            row(fillers, link, false);
            row(fillers, link, true);
        }
    }
    return 0;
}
