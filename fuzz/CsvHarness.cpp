// The punctuality log's text: the CSV reader alone, and a tracker loading a log file that holds the input
// and saving over it.
//
// Invariants: fields written back with the log's quoting read back as the same rows; a row after a line
// end is read whole whatever comes before it (an unclosed quote costs only its own row); a save keeps
// every row the load read, and when the load could not take a row as it stood, the original file is
// kept aside, byte for byte, before the log is replaced.

#include "FuzzSupport.h"
#include "PunctualityLogChecks.h"
#include "fakes/RecordingSystemServices.h"
#include "punctuality/CsvText.h"
#include "punctuality/IsoDateTime.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

constexpr int minimumRecordFields = 4;

QString written(const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row) {
            fields.append(CsvText::quoteField(field));
        }
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

void checkReader(const QString& text) {
    const QList<QStringList> rows = TimelinessTracker::parseCSV(text);
    const QList<QStringList> again = TimelinessTracker::parseCSV(written(rows));
    FUZZ_CHECK(again == rows,
               QStringLiteral("%1 rows, %2 after writing them back").arg(rows.size()).arg(again.size()));

    const QStringList record{QStringLiteral("k"), QStringLiteral("t"), QStringLiteral("2027-03-01T09:00:00Z"),
                             QString(), QString()};
    const QList<QStringList> followed =
        TimelinessTracker::parseCSV(text + QStringLiteral("\nk,t,2027-03-01T09:00:00Z,,\n"));
    FUZZ_CHECK(!followed.isEmpty() && followed.last() == record,
               followed.isEmpty() ? QStringLiteral("no rows") : followed.last().join(QLatin1Char('|')));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a row that reads as a record is not held as it stood: left out, or overwritten by a later row.
bool losesARecord(const QString& text, const QHash<QString, TimelinessRecord>& records) {
    for (const QStringList& row : TimelinessTracker::parseCSV(text)) {
        if (row.size() < minimumRecordFields) {
            continue;
        }
        const auto start = IsoDateTime::parse(row[2]);
        if (!start) {
            continue;
        }
        const auto joined = IsoDateTime::parse(row[3]);
        if (!records.contains(row[0]) || records.value(row[0]) != TimelinessRecord{row[1], *start, joined}) {
            return true;
        }
    }
    return false;
}

void checkTracker(const QByteArray& bytes) {
    const QString folder = FuzzSupport::emptyFolder(QStringLiteral("log"));
    FuzzSupport::writeFile(QStringLiteral("log/") + QLatin1String(TimelinessTracker::logFileName), bytes);
    RecordingSystemServices services;
    TimelinessTracker tracker(folder, services);
    const QString text = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)(bytes);
    const bool loses = losesARecord(text, tracker.records());

    PunctualityLogChecks::checkSavedLogReadsBack(tracker);

    const Meeting probe = PunctualityLogChecks::probeMeeting();
    if (tracker.records().contains(probe.key)) {
        return;
    }
    tracker.track(probe);
    const QString kept =
        QDir(folder).filePath(QLatin1String(TimelinessTracker::keptLogBaseName) + QLatin1String(".csv"));
    if (loses) {
        FUZZ_CHECK(QFile::exists(kept), QStringLiteral("a row was not loaded and the file was not kept"));
    }
    if (QFile::exists(kept)) {
        FUZZ_CHECK(readFile(kept) == bytes, QStringLiteral("the kept file differs from the original"));
    }
    FUZZ_CHECK(tracker.records().contains(probe.key), probe.key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::input(data, size);
    checkReader(QString::fromUtf8(bytes));
    checkTracker(bytes);
    return 0;
}
