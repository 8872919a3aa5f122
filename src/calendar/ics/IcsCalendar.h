#pragma once

#include "calendar/CalendarEvent.h"
#include "common/Instant.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct icalcomponent_impl;

// One iCalendar file read with libical: its events grouped by UID (a recurring event with the occurrences
// that were changed), expanded into single occurrences for a time window.
class IcsCalendar {
public:
    using Logger = std::function<void(const QString& line)>;

    // Nothing when the text is no calendar at all. Events that cannot be used (no valid start) are left out,
    // each with one log line naming `sourceName`.
    static std::shared_ptr<const IcsCalendar> parse(const QByteArray& text, const QString& sourceName,
                                                    const Logger& log);

    ~IcsCalendar();
    IcsCalendar(const IcsCalendar&) = delete;
    IcsCalendar& operator=(const IcsCalendar&) = delete;

    // Every occurrence that overlaps [from, to]. It may be called on any thread; calls on one calendar take
    // turns, as they share the rules' expansion so far. An attendee is the current user when their address is
    // one of `userAddresses` (mailto: addresses compared without regard to case).
    QList<CalendarEvent> occurrences(Instant from, Instant to, const QStringList& userAddresses) const;

    int eventCount() const { return static_cast<int>(series_.size()); }

    // Most rule steps taken for one recurring event in one query; guards against rules that never end or
    // produce an occurrence every second.
    static constexpr int maximumRecurrenceSteps = 200000;
    // Most steps libical may take from one start of a rule to the next before the days between are jumped
    // over (or, for a counted rule, the rule is stopped).
    static constexpr qint64 maximumStepsBetweenStarts = 20000;
    // Longest the rules of one event may take to expand in one query; the event is then stopped, with
    // one log line, and keeps the starts found so far.
    static constexpr qint64 maximumExpansionMilliseconds = 250;
    // Longest the rules of all events may take to expand in one query: events that come to expanding
    // after it has passed keep the starts found so far and go on at the next query, with one log line, so
    // that many costly events cannot add up to a long wait.
    static constexpr qint64 maximumQueryMilliseconds = 250;

private:
    // The starts one recurrence rule has produced so far. Rules are expanded once, as far as the latest
    // window needs, and the starts kept: windows move forward with time, and expanding is costly.
    struct RuleCursor;
    struct Series {
        icalcomponent_impl* calendar = nullptr;
        icalcomponent_impl* master = nullptr;
        std::vector<icalcomponent_impl*> overrides;
        mutable std::vector<std::shared_ptr<RuleCursor>> cursors;
        mutable bool cursorsMade = false;
    };

    IcsCalendar() = default;

    // `query` has run since the query began; `postponed` counts the events left for the next query.
    void expandSeries(const Series& series, Instant from, Instant to, const QStringList& userAddresses,
                      QList<CalendarEvent>& out, const QElapsedTimer& query, int& postponed) const;

    struct RootDeleter {
        void operator()(icalcomponent_impl* root) const;
    };
    std::unique_ptr<icalcomponent_impl, RootDeleter> root_;
    std::vector<Series> series_;
    QString sourceName_;
    Logger log_;
    mutable std::mutex expanding_;
};
