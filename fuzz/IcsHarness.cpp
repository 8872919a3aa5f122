// A calendar file's text read as the tray program reads a file source: the settings list the file, an
// IcsCalendarStore reads it (size bound, text guard, libical parse) and the calendar monitor's window is
// expanded as time moves on. libFuzzer's -timeout catches a rule whose expansion never ends.
//
// Invariants: every occurrence overlaps the window asked for and does not end before it starts; asking
// for an earlier window again gives what it gave the first time; and, unless an expansion was stopped
// for taking too long, each window expanded after the earlier ones gives what a fresh read gives for it.

#include "FuzzSupport.h"
#include "calendar/ics/IcsCalendarStore.h"
#include "common/Settings.h"

#include <QStringList>
#include <cmath>

namespace {

// The calendar monitor asks for eight hours back and a day ahead of "now"; these are a few "now"s, in
// the order time passes, around the dates the seed calendars use.
const char* const nows[] = {"2027-03-01T08:00:00Z", "2027-03-08T09:30:00Z", "2027-03-29T01:00:00Z",
                            "2027-10-31T12:00:00Z", "2028-02-29T23:00:00Z"};
constexpr double hoursBack = 8 * 3600;
constexpr double hoursAhead = 24 * 3600;

struct Window {
    Instant from;
    Instant to;
};

QList<Window> windows() {
    QList<Window> result;
    for (const char* now : nows) {
        const Instant at = *Instant::parseIso(QString::fromLatin1(now));
        result.append({at - hoursBack, at + hoursAhead});
    }
    return result;
}

QString describe(const CalendarEvent& event) {
    return QStringLiteral("%1 %2..%3")
        .arg(event.identifier)
        .arg(event.start ? event.start->secondsSince1970() : NAN, 0, 'f', 3)
        .arg(event.end ? event.end->secondsSince1970() : NAN, 0, 'f', 3);
}

void checkWithin(const QList<CalendarEvent>& events, const Window& window) {
    for (const CalendarEvent& event : events) {
        FUZZ_CHECK(event.start && event.end, describe(event));
        FUZZ_CHECK(std::isfinite(event.start->secondsSince1970()) &&
                       std::isfinite(event.end->secondsSince1970()),
                   describe(event));
        FUZZ_CHECK(*event.start <= window.to && *event.end >= window.from, describe(event));
        FUZZ_CHECK(*event.end >= *event.start, describe(event));
    }
}

bool stoppedEarly(const QStringList& log) {
    for (const QString& line : log) {
        if (line.contains(QLatin1String("too long to expand"))) {
            return true;
        }
    }
    return false;
}

Settings& settingsFor(const QString& calendarPath) {
    static MemorySettings settings;
    settings.setCalendarSources({calendarPath});
    settings.setCalendarAccessGranted(true);
    settings.setCalendarUserAddresses({QStringLiteral("mailto:me@example.com")});
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = FuzzSupport::input(data, size);
    const QString path = FuzzSupport::writeFile(QStringLiteral("calendar.ics"), text);
    Settings& settings = settingsFor(path);
    const QString cacheFolder = FuzzSupport::workFolder() + QStringLiteral("/cache");
    const QList<Window> all = windows();

    QStringList log;
    QList<QList<CalendarEvent>> answers;
    {
        IcsCalendarStore store(
            settings, [&log](const QString& line) { log.append(line); }, cacheFolder);
        for (const Window& window : all) {
            answers.append(store.events(window.from, window.to));
            checkWithin(answers.last(), window);
            // Once the store has reported its time bound, asking again only repeats its cost.
            if (stoppedEarly(log)) {
                return 0;
            }
        }
        const QList<CalendarEvent> again = store.events(all.first().from, all.first().to);
        FUZZ_CHECK(again == answers.first() || stoppedEarly(log),
                   QStringLiteral("%1 events first, %2 when asked again")
                       .arg(answers.first().size())
                       .arg(again.size()));
    }

    for (qsizetype i = 0; i < all.size(); ++i) {
        QStringList freshLog;
        IcsCalendarStore fresh(
            settings, [&freshLog](const QString& line) { freshLog.append(line); }, cacheFolder);
        const QList<CalendarEvent> atOnce = fresh.events(all[i].from, all[i].to);
        FUZZ_CHECK(atOnce == answers[i] || stoppedEarly(log) || stoppedEarly(freshLog),
                   QStringLiteral("window %1: %2 events step by step, %3 at once")
                       .arg(i)
                       .arg(answers[i].size())
                       .arg(atOnce.size()));
        if (stoppedEarly(freshLog)) {
            return 0;
        }
    }
    return 0;
}
