/*
 * Flattens one optional report into simple values for a view. setReport() and setNow() change the
 * state and share one changed() signal; the getters cache nothing and work out their values from
 * the stored report and time on each call. Without a report they fall back to empty texts, false,
 * -1 for times, or default statistics.
 */
#include "punctuality/ui/ReportCardModel.h"

#include "common/Clock.h"
#include "punctuality/ReportImage.h"
#include "punctuality/ReportTexts.h"
#include "punctuality/WendrelLinks.h"

#include <QVariantMap>
#include <algorithm>

namespace {

// Gives milliseconds, the unit of JavaScript dates, with -1 standing for no instant. A plain
// Instant, such as the report's start, converts to the optional implicitly.
double msecs(const std::optional<Instant>& instant) {
    return instant ? instant->secondsSince1970() * 1000.0 : -1.0;
}

} // namespace

ReportCardModel::ReportCardModel(QObject* parent)
    : QObject(parent) {}

QVariant ReportCardModel::report() const {
    return report_ ? QVariant::fromValue(*report_) : QVariant();
}

void ReportCardModel::setReport(const QVariant& report) {
    std::optional<PunctualityReport> value;
    // A variant that cannot be converted, such as an invalid one, leaves the value empty and so
    // clears the current report.
    if (report.canConvert<PunctualityReport>()) {
        value = report.value<PunctualityReport>();
    }
    // Compares the optionals themselves, so clearing an already empty model or setting an equal
    // report emits nothing.
    if (value == report_) {
        return;
    }
    report_ = std::move(value);
    emit changed();
}

void ReportCardModel::setNow(double msecsSince1970) {
    if (msecsSince1970 == now_) {
        return;
    }
    now_ = msecsSince1970;
    // The period label, caption and file name depend on the time, so a new time must announce a
    // change even though the report is the same.
    emit changed();
}

Instant ReportCardModel::nowInstant() const {
    // A negative time means the system clock, read anew on each call; 0 is a real time. The
    // passing of clock time emits no signal, so texts already read stay as they were until the
    // next change.
    return now_ >= 0 ? Instant::fromSecondsSince1970(now_ / 1000.0) : SystemClock().now();
}

PunctualityStats ReportCardModel::stats() const {
    // The default statistics let the count getters, percentText(), lateTitle() and footnote() work
    // without checking for a report themselves.
    return report_ ? report_->stats : PunctualityStats{};
}

QString ReportCardModel::period() const {
    return report_ ? reportPeriodName(report_->period) : QString();
}

bool ReportCardModel::weekly() const {
    return report_ && report_->period == ReportPeriod::week;
}

bool ReportCardModel::scheduled() const {
    return report_ && report_->scheduled;
}

double ReportCardModel::start() const {
    return report_ ? msecs(report_->start) : -1.0;
}

double ReportCardModel::previous() const {
    return report_ ? msecs(report_->previous) : -1.0;
}

double ReportCardModel::next() const {
    return report_ ? msecs(report_->next) : -1.0;
}

QString ReportCardModel::contentKey() const {
    // The period name is needed beside the start: Monday's daily report and the report of the week
    // beginning that Monday start at the same instant.
    return report_ ? period() + QLatin1Char(' ') + report_->start.toIsoUtc() : QString();
}

QString ReportCardModel::title() const {
    return report_ ? report_->title() : QString();
}

QString ReportCardModel::periodLabel() const {
    return report_ ? report_->periodLabel(nowInstant()) : QString();
}

QString ReportCardModel::iconSymbol() const {
    // A report the user asked for gets the pie whatever its period; only scheduled ones differ
    // between day and week.
    if (!report_ || !report_->scheduled) {
        return QStringLiteral("chart.pie.fill");
    }
    return weekly() ? QStringLiteral("party.popper.fill") : QStringLiteral("sun.max.fill");
}

QString ReportCardModel::shareTitle() const {
    return report_ ? ReportTexts::shareTitle(report_->period) : QString();
}

QString ReportCardModel::dismissTitle() const {
    return report_ ? ReportTexts::dismissTitle(*report_) : QString();
}

QString ReportCardModel::quoteText() const {
    return report_ ? report_->quote.text : QString();
}

QString ReportCardModel::quoteAuthor() const {
    return report_ ? report_->quote.author : QString();
}

bool ReportCardModel::quoteFunny() const {
    return report_ && report_->quote.funny;
}

int ReportCardModel::total() const {
    return stats().total;
}

int ReportCardModel::onTime() const {
    return stats().onTime;
}

int ReportCardModel::late() const {
    return stats().late;
}

int ReportCardModel::notJoined() const {
    return stats().notJoined;
}

QString ReportCardModel::percentText() const {
    return QString::number(ReportTexts::onTimePercent(stats())) + QLatin1Char('%');
}

QString ReportCardModel::lateTitle() const {
    return ReportTexts::lateTitle(stats());
}

QString ReportCardModel::noMeetingsText() const {
    return report_ ? ReportTexts::noMeetings(report_->period) : QString();
}

QString ReportCardModel::footnote() const {
    return ReportTexts::footnote(stats());
}

QVariantList ReportCardModel::bars() const {
    QVariantList list;
    if (!report_) {
        return list;
    }
    for (const PunctualityReport::DayBar& day : report_->days) {
        // The keys are plain strings that a reader must spell exactly; the compiler cannot catch a
        // mismatch after a rename.
        list.append(QVariantMap{
            {QStringLiteral("label"), day.label},
            {QStringLiteral("onTime"), day.stats.onTime},
            {QStringLiteral("late"), day.stats.late},
            {QStringLiteral("notJoined"), day.stats.notJoined},
            {QStringLiteral("total"), day.stats.total},
        });
    }
    return list;
}

int ReportCardModel::maxTotal() const {
    // Starting from 1 lets bar heights be divided by the result even without a report or when each
    // day is empty; totals of 0, 4 and 2 give 4.
    int largest = 1;
    if (report_) {
        for (const PunctualityReport::DayBar& day : report_->days) {
            largest = std::max(largest, day.stats.total);
        }
    }
    return largest;
}

QString ReportCardModel::caption() const {
    // Uses the same time source as periodLabel() and imageFileName(), so with a fixed time all
    // three are worded for the same moment.
    return report_ ? ReportImage::caption(*report_, nowInstant()) : QString();
}

QString ReportCardModel::imageFileName() const {
    return report_ ? ReportTexts::imageFileName(*report_, nowInstant()) : QString();
}

QString ReportCardModel::downloadText() const {
    // Needs no report, so the text is the same when the model is empty.
    return WendrelLinks::displayDownload();
}
