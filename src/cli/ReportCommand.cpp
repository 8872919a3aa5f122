#include "cli/Command.h"
#include "cli/Output.h"
#include "common/Clock.h"
#include "platform/linux/DesktopServices.h"
#include "platform/linux/XdgPaths.h"
#include "punctuality/PunctualityReport.h"
#include "punctuality/ReportCalendar.h"
#include "punctuality/TimelinessTracker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct ReportArguments {
    std::optional<ReportPeriod> period;
    bool latestDaily = false;
    std::optional<Instant> at;
    bool json = false;
};

// Parses the arguments; on a usage error prints it and returns nothing.
std::optional<ReportArguments> parseArguments(const QStringList& arguments) {
    ReportArguments parsed;
    auto fail = [](const QString& message) {
        Output::usageError(message);
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--json")) {
            parsed.json = true;
        } else if (argument == QLatin1String("--latest-daily")) {
            parsed.latestDaily = true;
        } else if (argument == QLatin1String("--at") || argument.startsWith(QLatin1String("--at="))) {
            QString text;
            if (argument == QLatin1String("--at")) {
                if (i + 1 >= arguments.size()) {
                    return fail(QStringLiteral("--at needs a time, such as 2026-12-16T10:00:00Z"));
                }
                text = arguments[++i];
            } else {
                text = argument.mid(5);
            }
            parsed.at = Instant::parseIso(text);
            if (!parsed.at) {
                return fail(QStringLiteral("--at: cannot read the time \"%1\"; use ISO 8601, such as "
                                           "2026-12-16T10:00:00Z or 2026-12-16T11:00")
                                .arg(text));
            }
        } else if (argument == QLatin1String("day") || argument == QLatin1String("week")) {
            if (parsed.period) {
                return fail(QStringLiteral("\"%1\": give only one of day and week").arg(argument));
            }
            parsed.period = argument == QLatin1String("day") ? ReportPeriod::day : ReportPeriod::week;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return fail(QStringLiteral("unknown option \"%1\" for report").arg(argument));
        } else {
            return fail(QStringLiteral("unknown report period \"%1\"; use day or week").arg(argument));
        }
    }
    if (parsed.latestDaily && parsed.period) {
        return fail(
            QStringLiteral("\"--latest-daily\" cannot be combined with \"%1\"")
                .arg(parsed.period == ReportPeriod::day ? QStringLiteral("day") : QStringLiteral("week")));
    }
    if (!parsed.latestDaily && !parsed.period) {
        return fail(QStringLiteral("report needs day, week or --latest-daily"));
    }
    return parsed;
}

QJsonValue optionalInstant(const std::optional<Instant>& instant) {
    return instant ? QJsonValue(instant->toIsoUtc()) : QJsonValue(QJsonValue::Null);
}

QJsonObject statsJson(const PunctualityStats& stats) {
    return QJsonObject{
        {QStringLiteral("total"), stats.total},
        {QStringLiteral("onTime"), stats.onTime},
        {QStringLiteral("late"), stats.late},
        {QStringLiteral("notJoined"), stats.notJoined},
        {QStringLiteral("averageDelay"),
         stats.averageDelay ? QJsonValue(*stats.averageDelay) : QJsonValue(QJsonValue::Null)},
    };
}

QJsonObject reportJson(const PunctualityReport& report, Instant now) {
    QJsonArray days;
    for (const PunctualityReport::DayBar& bar : report.days) {
        days.append(QJsonObject{{QStringLiteral("label"), bar.label},
                                {QStringLiteral("stats"), statsJson(bar.stats)}});
    }
    return QJsonObject{
        {QStringLiteral("period"), reportPeriodName(report.period)},
        {QStringLiteral("start"), report.start.toIsoUtc()},
        {QStringLiteral("title"), report.title()},
        {QStringLiteral("periodLabel"), report.periodLabel(now)},
        {QStringLiteral("scheduled"), report.scheduled},
        {QStringLiteral("previous"), optionalInstant(report.previous)},
        {QStringLiteral("next"), optionalInstant(report.next)},
        {QStringLiteral("stats"), statsJson(report.stats)},
        {QStringLiteral("days"), days},
        {QStringLiteral("quote"), QJsonObject{{QStringLiteral("text"), report.quote.text},
                                              {QStringLiteral("author"), report.quote.author},
                                              {QStringLiteral("funny"), report.quote.funny}}},
    };
}

QString percent(double share) {
    return QString::number(std::lround(share * 100.0)) + QLatin1Char('%');
}

QString duration(double seconds) {
    const long whole = std::lround(seconds);
    if (whole < 60) {
        return QStringLiteral("%1 s").arg(whole);
    }
    if (whole % 60 == 0) {
        return QStringLiteral("%1 min").arg(whole / 60);
    }
    return QStringLiteral("%1 min %2 s").arg(whole / 60).arg(whole % 60);
}

QString statsLine(const PunctualityStats& stats) {
    if (stats.total == 0) {
        return QStringLiteral("no meetings");
    }
    QString line = QStringLiteral("%1 of %2 on time (%3)")
                       .arg(stats.onTime)
                       .arg(stats.total)
                       .arg(percent(stats.onTimeShare()));
    line += QStringLiteral(", %1 late").arg(stats.late);
    if (stats.averageDelay) {
        line += QStringLiteral(" (average %1)").arg(duration(*stats.averageDelay));
    }
    line += QStringLiteral(", %1 not joined").arg(stats.notJoined);
    return line;
}

QString neighbour(const std::optional<Instant>& start, const ReportCalendar& calendar) {
    if (!start) {
        return QStringLiteral("none");
    }
    return calendar.localDate(*start).toString(Qt::ISODate);
}

void printText(const PunctualityReport& report, Instant now) {
    const ReportCalendar calendar = TimelinessTracker::calendar();
    Output::line(report.title() + QStringLiteral(" \u2013 ") + report.periodLabel(now));
    Output::line(
        QStringLiteral("%1 starting %2")
            .arg(reportPeriodName(report.period), calendar.localDate(report.start).toString(Qt::ISODate)));
    Output::line(QString());
    Output::line(QStringLiteral("On time:    %1 of %2 (%3)")
                     .arg(report.stats.onTime)
                     .arg(report.stats.total)
                     .arg(percent(report.stats.onTimeShare())));
    Output::line(QStringLiteral("Late:       %1%2")
                     .arg(report.stats.late)
                     .arg(report.stats.averageDelay
                              ? QStringLiteral(", average delay ") + duration(*report.stats.averageDelay)
                              : QString()));
    Output::line(QStringLiteral("Not joined: %1").arg(report.stats.notJoined));
    if (!report.days.empty()) {
        Output::line(QString());
        for (const PunctualityReport::DayBar& bar : report.days) {
            Output::line(QStringLiteral("  %1  %2").arg(bar.label, -5).arg(statsLine(bar.stats)));
        }
    }
    Output::line(QString());
    Output::line(QStringLiteral("Previous %1 with meetings: %2")
                     .arg(reportPeriodName(report.period).toLower(), neighbour(report.previous, calendar)));
    Output::line(QStringLiteral("Next %1 with meetings: %2")
                     .arg(reportPeriodName(report.period).toLower(), neighbour(report.next, calendar)));
    Output::line(QString());
    Output::line(QStringLiteral("\u201c%1\u201d").arg(report.quote.text));
    Output::line(QStringLiteral("    \u2014 %1").arg(report.quote.author));
}

int runReport(const QStringList& arguments) {
    const auto parsed = parseArguments(arguments);
    if (!parsed) {
        return CommandExit::usage;
    }
    const Instant now = parsed->at.value_or(SystemClock().now());

    DesktopServices services;
    const TimelinessTracker tracker(XdgPaths::wendrelDataFolder(), services);
    std::optional<PunctualityReport> report;
    if (parsed->latestDaily) {
        report = tracker.latestDailyReport(now);
    } else {
        report = tracker.report(*parsed->period, now, false);
    }

    if (parsed->json) {
        if (!report) {
            Output::line(QStringLiteral("null"));
        } else {
            Output::json(QJsonDocument(reportJson(*report, now)));
        }
    } else if (!report) {
        Output::line(QStringLiteral("No daily report: no day before this one holds meetings."));
    } else {
        printText(*report, now);
    }
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    QStringLiteral("report"), QStringLiteral("report day|week|--latest-daily [--at TIME] [--json]"),
    QStringLiteral("Shows the punctuality report of the day or week containing TIME (now by default), or the "
                   "morning report of the latest earlier day with meetings."),
    runReport}};

} // namespace
