#include "punctuality/TimelinessTracker.h"

#include "common/BoundedFile.h"
#include "common/PrivateFiles.h"
#include "common/SystemServices.h"
#include "punctuality/CsvText.h"
#include "punctuality/IsoDateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {

constexpr int keyField = 0;
constexpr int titleField = 1;
constexpr int startField = 2;
constexpr int joinedAtField = 3;
constexpr int minimumFields = 4;

bool isBlankRow(const QStringList& row) {
    return std::all_of(row.begin(), row.end(), [](const QString& field) { return field.isEmpty(); });
}

} // namespace

TimelinessTracker::TimelinessTracker(const QString& directory, SystemServices& services, QObject* parent)
    : TimelinessTracker(directory, services, maximumLogBytes, parent) {}

TimelinessTracker::TimelinessTracker(const QString& directory, SystemServices& services, qint64 logSizeLimit,
                                     QObject* parent)
    : QObject(parent)
    , directory_(directory)
    , services_(services)
    , maximumLogBytes_(logSizeLimit) {
    PrivateFiles::makeFolder(directory_);
    load();
}

QString TimelinessTracker::filePath(const char* name) const {
    return QDir(directory_).filePath(QString::fromLatin1(name));
}

void TimelinessTracker::track(const Meeting& meeting) {
    if (records_.contains(meeting.key)) {
        return;
    }
    records_.insert(meeting.key, Record{meeting.title, meeting.start, std::nullopt});
    save();
}

void TimelinessTracker::markJoined(const Meeting& meeting, Instant date) {
    Record record = records_.value(meeting.key, Record{meeting.title, meeting.start, std::nullopt});
    if (record.joinedAt) {
        return;
    }
    record.joinedAt = date;
    records_.insert(meeting.key, record);
    save();
}

QList<QStringList> TimelinessTracker::parseCSV(QStringView text) {
    return CsvText::parse(text);
}

QString TimelinessTracker::csvText(const QHash<QString, Record>& records) {
    std::vector<std::pair<const QString*, const Record*>> ordered;
    ordered.reserve(static_cast<std::size_t>(records.size()));
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        ordered.emplace_back(&it.key(), &it.value());
    }
    // Equal starts are ordered by key so that the same records always give the same file.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.second->start != b.second->start ? a.second->start < b.second->start : *a.first < *b.first;
    });

    QString text;
    text.reserve(64 + static_cast<qsizetype>(ordered.size()) * 96);
    text += QLatin1String(csvHeader);
    text += u'\n';
    for (const auto& [key, record] : ordered) {
        text += CsvText::quoteField(*key);
        text += u',';
        text += CsvText::quoteField(record->title);
        text += u',';
        text += IsoDateTime::format(record->start);
        text += u',';
        if (record->joinedAt) {
            text += IsoDateTime::format(*record->joinedAt);
            text += u',';
            text += QString::number(static_cast<qint64>(std::trunc(*record->joinedAt - record->start)));
        } else {
            text += u',';
        }
        text += u'\n';
    }
    return text;
}

TimelinessTracker::LogContents TimelinessTracker::readLog(const QByteArray& bytes) {
    LogContents contents;
    // A byte that is not UTF-8 becomes a replacement character and costs only the row it is in: the row
    // is read, and counted among those a save would change, so the original file is kept aside.
    // Stateless, so that a character cut off at the end of the file is such a byte too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    const bool hasBadBytes = decoder.hasError();

    const QList<QStringList> rows = parseCSV(text);
    // The first row is skipped whatever it holds. When it is not the header the log was changed by other
    // hands and may have lost its header line, so the row counts among those a save would lose.
    if (!rows.isEmpty() && !isBlankRow(rows.first()) &&
        rows.first().join(QLatin1Char(',')) != QLatin1String(csvHeader)) {
        ++contents.unreadableRows;
    }
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        if (hasBadBytes && std::any_of(row.begin(), row.end(), [](const QString& field) {
                return field.contains(QChar::ReplacementCharacter);
            })) {
            ++contents.unreadableRows;
        }
        if (row.size() < minimumFields) {
            if (!isBlankRow(row)) {
                ++contents.unreadableRows;
            }
            continue;
        }
        const auto start = IsoDateTime::parse(row[startField]);
        if (!start) {
            ++contents.unreadableRows;
            continue;
        }
        const QString& joinedText = row[joinedAtField];
        const auto joinedAt = IsoDateTime::parse(joinedText);
        if (!joinedAt && !joinedText.isEmpty()) {
            // Loaded as not joined; the join time it held is kept with the original file.
            ++contents.unreadableRows;
        }
        if (contents.records.contains(row[keyField])) {
            // The last row of a key wins; the earlier one is kept with the original file.
            ++contents.unreadableRows;
        }
        contents.records.insert(row[keyField], Record{row[titleField], *start, joinedAt});
    }
    return contents;
}

void TimelinessTracker::load() {
    const QString path = filePath(logFileName);
    const QFileInfo info(path);
    if (info.isFile() && info.size() > maximumLogBytes_) {
        oversizedFile_ = true;
        return;
    }
    const BoundedFile::Contents contents = BoundedFile::read(path, maximumLogBytes_);
    if (!contents.bytes) {
        unreadableFile_ = info.isFile();
        migrateFromJSON();
        return;
    }
    LogContents log = readLog(*contents.bytes);
    records_ = std::move(log.records);
    unreadableRows_ = log.unreadableRows;
}

bool TimelinessTracker::save() {
    PrivateFiles::makeFolder(directory_);
    const QString path = filePath(logFileName);
    if (oversizedFile_) {
        if (QFile::exists(path) && !setAsideOversizedLog()) {
            return false;
        }
        oversizedFile_ = false;
    }
    if (unreadableRows_ > 0 || unreadableFile_) {
        if (QFile::exists(path) && !keepUnreadableLog()) {
            // Replacing the file now would lose what could not be read; the next save tries again.
            return false;
        }
        unreadableRows_ = 0;
        unreadableFile_ = false;
    }

    return PrivateFiles::save(path, csvText(records_).toUtf8()).isEmpty();
}

QString TimelinessTracker::freeKeptPath(const char* baseName) const {
    const QDir folder(directory_);
    QString keptName = QLatin1String(baseName) + QLatin1String(".csv");
    for (int number = 2; folder.exists(keptName); ++number) {
        keptName =
            QLatin1String(baseName) + QLatin1Char('-') + QString::number(number) + QLatin1String(".csv");
    }
    return folder.filePath(keptName);
}

bool TimelinessTracker::setAsideOversizedLog() {
    const QString kept = freeKeptPath(oversizedLogBaseName);
    if (!QFile::rename(filePath(logFileName), kept)) {
        return false;
    }
    services_.log(QStringLiteral("Wendrel: %1 is larger than %2, so it was not read; it is kept as %3 and a "
                                 "new log starts")
                      .arg(QLatin1String(logFileName), BoundedFile::sizeText(maximumLogBytes_), kept));
    return true;
}

bool TimelinessTracker::keepUnreadableLog() {
    const QString source = filePath(logFileName);
    const QString kept = freeKeptPath(keptLogBaseName);
    // A copy keeps the log in place should the save fail; a file that cannot be read can still be moved.
    if (!QFile::copy(source, kept) && !QFile::rename(source, kept)) {
        return false;
    }
    // A copy takes the mode of a log written before its folder and files were private.
    PrivateFiles::tighten(kept);
    const QString what = unreadableFile_ ? QStringLiteral("could not be opened")
                                         : QStringLiteral("held %1 unreadable row(s)").arg(unreadableRows_);
    services_.log(QStringLiteral("Wendrel: %1 %2; the original file is kept as %3")
                      .arg(QLatin1String(logFileName), what, kept));
    return true;
}

void TimelinessTracker::migrateFromJSON() {
    const QString path = filePath(legacyFileName);
    if (!QFileInfo::exists(path)) {
        return;
    }
    const auto keepLegacyFile = [&](const QString& why) {
        services_.log(QStringLiteral("Wendrel: %1 was not moved into %2: %3; it is kept as it is")
                          .arg(QLatin1String(legacyFileName), QLatin1String(logFileName), why));
    };
    // The log it becomes is about as large, and a log over the limit would not be read.
    const BoundedFile::Contents contents = BoundedFile::read(path, maximumLogBytes_);
    if (!contents.bytes) {
        keepLegacyFile(QStringLiteral("cannot read it (%1)").arg(contents.problem));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*contents.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return;
    }

    QHash<QString, Record> migrated;
    const QJsonObject members = document.object();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!it.value().isObject()) {
            return;
        }
        const QJsonObject value = it.value().toObject();
        const QJsonValue title = value.value(QLatin1String("title"));
        const QJsonValue start = value.value(QLatin1String("start"));
        const QJsonValue joinedAt = value.value(QLatin1String("joinedAt"));
        if (!title.isString() || !start.isDouble()) {
            return;
        }
        if (!joinedAt.isUndefined() && !joinedAt.isNull() && !joinedAt.isDouble()) {
            return;
        }
        Record record{title.toString(), Instant::fromSecondsSince2001(start.toDouble()), std::nullopt};
        if (joinedAt.isDouble()) {
            record.joinedAt = Instant::fromSecondsSince2001(joinedAt.toDouble());
        }
        // A time the log cannot hold would be lost at the next load: the legacy file is kept instead.
        if (!IsoDateTime::isWritable(record.start) ||
            (record.joinedAt && !IsoDateTime::isWritable(*record.joinedAt))) {
            return;
        }
        migrated.insert(it.key(), record);
    }

    // Short numbers in the legacy file become longer dates in the log, so the log can outgrow it.
    const QString text = csvText(migrated);
    if (text.toUtf8().size() > maximumLogBytes_) {
        keepLegacyFile(
            QStringLiteral("the log would be larger than %1").arg(BoundedFile::sizeText(maximumLogBytes_)));
        return;
    }
    records_ = migrated;
    if (!save()) {
        return;
    }
    // The legacy file goes only once the new log reads back as the same records.
    const BoundedFile::Contents written = BoundedFile::read(filePath(logFileName), maximumLogBytes_);
    if (!written.bytes) {
        keepLegacyFile(QStringLiteral("the new log cannot be read back (%1)").arg(written.problem));
        return;
    }
    const LogContents readBack = readLog(*written.bytes);
    if (readBack.unreadableRows > 0 || csvText(readBack.records) != text) {
        keepLegacyFile(QStringLiteral("the new log does not read back the same"));
        return;
    }
    QFile::remove(path);
}

ReportCalendar TimelinessTracker::calendar() {
    return ReportCalendar::current();
}

std::vector<Instant> TimelinessTracker::trackedPeriods(ReportPeriod period) const {
    std::vector<Instant> starts;
    starts.reserve(static_cast<std::size_t>(records_.size()));
    for (const Record& record : records_) {
        starts.push_back(record.start);
    }
    std::sort(starts.begin(), starts.end());

    // Walking the sorted starts period by period asks the calendar once per period rather than once
    // per record.
    const ReportCalendar cal = calendar();
    std::vector<Instant> periods;
    std::size_t i = 0;
    while (i < starts.size()) {
        const Instant periodStart = cal.periodStart(period, starts[i]);
        const Instant periodEnd = cal.periodEnd(period, periodStart);
        periods.push_back(periodStart);
        ++i;
        while (i < starts.size() && starts[i] < periodEnd) {
            ++i;
        }
    }
    return periods;
}

PunctualityReport TimelinessTracker::report(ReportPeriod period, Instant containing, bool scheduled) const {
    const ReportCalendar cal = calendar();
    const Instant start = cal.periodStart(period, containing);
    const Instant end = cal.periodEnd(period, start);

    // The neighbours are the periods of the latest record before this period and of the earliest record
    // after it: the same as the nearest tracked periods, without mapping every record to its period.
    std::vector<Record> ofPeriod;
    std::optional<Instant> latestBefore;
    std::optional<Instant> earliestAfter;
    for (const Record& record : records_) {
        if (record.start < start) {
            if (!latestBefore || record.start > *latestBefore) {
                latestBefore = record.start;
            }
        } else if (record.start >= end) {
            if (!earliestAfter || record.start < *earliestAfter) {
                earliestAfter = record.start;
            }
        } else {
            ofPeriod.push_back(record);
        }
    }
    std::sort(ofPeriod.begin(), ofPeriod.end(),
              [](const Record& a, const Record& b) { return a.start < b.start; });

    std::optional<Instant> previous;
    std::optional<Instant> next;
    if (latestBefore) {
        previous = cal.periodStart(period, *latestBefore);
    }
    if (earliestAfter) {
        next = cal.periodStart(period, *earliestAfter);
    }
    return PunctualityReport(period, start, ofPeriod, scheduled, previous, next);
}

std::optional<PunctualityReport> TimelinessTracker::latestDailyReport(Instant before) const {
    const ReportCalendar cal = calendar();
    const Instant today = cal.startOfDay(before);
    std::optional<Instant> latest;
    for (const Record& record : records_) {
        if (record.start < today && (!latest || record.start > *latest)) {
            latest = record.start;
        }
    }
    if (!latest) {
        return std::nullopt;
    }
    return report(ReportPeriod::day, cal.startOfDay(*latest), true);
}
