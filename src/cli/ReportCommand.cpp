#include "app/Application.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "cli/ReportShareOutput.h"
#include "cli/SharedOptions.h"
#include "common/Clock.h"
#include "punctuality/PunctualityReport.h"
#include "punctuality/ReportCalendar.h"
#include "punctuality/TimelinessTracker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

struct ReportArguments {
    std::optional<ReportPeriod> period;
    bool latestDaily = false;
    std::optional<Instant> at;
    bool json = false;
    ReportShareOutput share;
};

ParsedOptions<ReportArguments> parseArguments(const CommandArguments& arguments) {
    ReportArguments parsed;
    parsed.json = arguments.isSet(QStringLiteral("json"));
    parsed.latestDaily = arguments.isSet(QStringLiteral("latest-daily"));
    if (auto error = SharedOptions::readAt(arguments, parsed.at)) {
        return *error;
    }
    parsed.share.caption = arguments.isSet(QStringLiteral("caption"));
    for (const auto& [option, path] : {std::pair{QStringLiteral("image"), &parsed.share.image},
                                       std::pair{QStringLiteral("html"), &parsed.share.html}}) {
        if (arguments.isSet(option)) {
            *path = arguments.value(option).value_or(QString());
            if (path->isEmpty()) {
                return UsageError::badValue(QStringLiteral("--") + option, *path,
                                            QStringLiteral("a file name"));
            }
        }
    }
    if (parsed.json && parsed.share.wanted()) {
        return UsageError::cannotCombine(QStringLiteral("--json"),
                                         parsed.share.caption           ? QStringLiteral("--caption")
                                         : parsed.share.image.isEmpty() ? QStringLiteral("--html")
                                                                        : QStringLiteral("--image"));
    }
    if (!arguments.positional().isEmpty()) {
        const QString& period = arguments.positional().constFirst();
        if (parsed.latestDaily) {
            return UsageError::cannotCombine(QStringLiteral("--latest-daily"), period);
        }
        parsed.period = period == QLatin1String("day") ? ReportPeriod::day : ReportPeriod::week;
    } else if (!parsed.latestDaily) {
        return UsageError::missingArgument(QStringLiteral("day, week or --latest-daily"));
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

int runReport(const ReportArguments& parsed) {
    Application app(ApplicationParts::desktop());
    const Instant now = parsed.at.value_or(app.clock().now());
    const TimelinessTracker& tracker = app.tracker();
    std::optional<PunctualityReport> report;
    if (parsed.latestDaily) {
        report = tracker.latestDailyReport(now);
    } else {
        report = tracker.report(*parsed.period, now, false);
    }

    if (parsed.share.wanted()) {
        if (!report) {
            Output::error(QStringLiteral("wendrel: no daily report: no day before this one holds meetings"));
            return CommandExit::failure;
        }
        return parsed.share.write(*report, now);
    }
    if (parsed.json) {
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
    .name = QStringLiteral("report"),
    .usage = QStringLiteral("report day|week|--latest-daily [--at TIME] [--json | [--image FILE.png] "
                            "[--html FILE] [--caption]]"),
    .summary = QStringLiteral(
        "Shows the punctuality report of the day or week containing TIME (now by default), or the "
        "morning report of the latest earlier day with meetings."),
    .options = {CommandOption{
                    QStringLiteral("latest-daily"), QString(),
                    QStringLiteral("The morning report: the latest day before TIME with meetings.")},
                SharedOptions::at(), SharedOptions::json(),
                CommandOption{QStringLiteral("image"), QStringLiteral("FILE"),
                              QStringLiteral("Writes the share card, the picture the report is shared as, "
                                             "to FILE as PNG (800 pixels wide).")},
                CommandOption{QStringLiteral("html"), QStringLiteral("FILE"),
                              QStringLiteral("Writes the mail-ready HTML document with the share card "
                                             "inside to FILE.")},
                CommandOption{QStringLiteral("caption"), QString(),
                              QStringLiteral("Prints the text that goes with the shared picture.")}},
    .arguments = {CommandArgument{.name = QStringLiteral("PERIOD"),
                                  .description = QStringLiteral("day or week: the period containing TIME."),
                                  .required = false,
                                  .choices = {QStringLiteral("day"), QStringLiteral("week")}}},
    .application = CommandApplication::guiOffscreenWithoutDisplay,
    .prepare = CommandLine::parseThenRun(parseArguments, runReport),
}};

} // namespace
