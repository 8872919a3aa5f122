/*
 * Checks the conversion between instants, held as seconds since 1970 in a double, and ISO 8601
 * text. Formatting is compared with fixed texts and with Qt's own calendar, parsing with accepted
 * and rejected forms, and the two are then chained to show that an instant comes back as its whole
 * second. isWritable marks the range in which that round trip holds.
 */
#include "punctuality/IsoDateTime.h"

#include <QDateTime>
#include <QTest>
#include <cmath>

class IsoDateTimeTest : public QObject {
    Q_OBJECT
private slots:
    void formatsTheSecondInWhichTheInstantFalls_data();
    void formatsTheSecondInWhichTheInstantFalls();
    void agreesWithQtOverManyDates();
    void parses_data();
    void parses();
    void writableInstantsReadBack_data();
    void writableInstantsReadBack();
};

void IsoDateTimeTest::formatsTheSecondInWhichTheInstantFalls_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole second") << 1741080600.0 << "2025-03-04T09:30:00Z";
    QTest::newRow("fraction dropped") << 1741080600.999 << "2025-03-04T09:30:00Z";
    QTest::newRow("epoch") << 0.0 << "1970-01-01T00:00:00Z";
    // Half a second before the epoch lies in second -1, so the text is 23:59:59 of the day before.
    // Cutting towards zero would give 1970 instead.
    QTest::newRow("before 1970 rounds down") << -0.5 << "1969-12-31T23:59:59Z";
    QTest::newRow("leap day") << 1709164800.0 << "2024-02-29T00:00:00Z";
    QTest::newRow("end of a year") << 1767225599.0 << "2025-12-31T23:59:59Z";
}

void IsoDateTimeTest::formatsTheSecondInWhichTheInstantFalls() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(IsoDateTime::format(Instant::fromSecondsSince1970(seconds)), text);
}

// The step is 11 days, 13 hours, 46 minutes and 43 seconds, so the time of day shifts along with
// the date. Starting in 1900 also covers negative seconds, and a double holds all these whole
// seconds exactly.
void IsoDateTimeTest::agreesWithQtOverManyDates() {
    // Every 1 000 003 seconds from 1900 to 2100: the hand-written calendar arithmetic against Qt's.
    for (qint64 s = -2208988800; s < 4102444800; s += 1000003) {
        const Instant instant = Instant::fromSecondsSince1970(static_cast<double>(s));
        const QString expected = QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(Qt::ISODate);
        QCOMPARE(IsoDateTime::format(instant), expected);
        const auto parsed = IsoDateTime::parse(expected);
        QVERIFY(parsed.has_value());
        QCOMPARE(parsed->secondsSince1970(), static_cast<double>(s));
    }
}

void IsoDateTimeTest::parses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("seconds");
    QTest::newRow("written form") << "2025-03-04T09:30:00Z" << true << 1741080600.0;
    QTest::newRow("offset with colon") << "2025-03-04T10:30:00+01:00" << true << 1741080600.0;
    // The offset is subtracted to reach UTC: 04:30 at -05:00 is 09:30Z, the same instant as in the
    // rows around it.
    QTest::newRow("offset without colon") << "2025-03-04T04:30:00-0500" << true << 1741080600.0;
    QTest::newRow("offset in hours") << "2025-03-04T11:30:00+02" << true << 1741080600.0;
    QTest::newRow("fraction") << "2025-03-04T09:30:00.250Z" << true << 1741080600.25;
    QTest::newRow("lower case") << "2025-03-04t09:30:00z" << true << 1741080600.0;
    QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << true << 1709164800.0;
    // Rejected rows carry 0.0 only to fill the column; the test does not read it when valid is
    // false.
    QTest::newRow("no such leap day") << "2025-02-29T00:00:00Z" << false << 0.0;
    QTest::newRow("month 13") << "2025-13-01T00:00:00Z" << false << 0.0;
    QTest::newRow("hour 24") << "2025-03-04T24:00:00Z" << false << 0.0;
    // Without a zone the text does not name one instant, so it is refused rather than read as
    // local time or UTC.
    QTest::newRow("no zone") << "2025-03-04T09:30:00" << false << 0.0;
    QTest::newRow("date only") << "2025-03-04" << false << 0.0;
    QTest::newRow("short fields") << "2025-3-4T09:30:00Z" << false << 0.0;
    QTest::newRow("trailing text") << "2025-03-04T09:30:00Z and more" << false << 0.0;
    QTest::newRow("leading space") << " 2025-03-04T09:30:00Z" << false << 0.0;
    QTest::newRow("empty fraction") << "2025-03-04T09:30:00.Z" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("words") << "yesterday" << false << 0.0;
}

void IsoDateTimeTest::parses() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, seconds);
    const auto parsed = IsoDateTime::parse(text);
    // QCOMPARE leaves the function on a mismatch, so the optional is dereferenced below only when
    // it holds a value.
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(parsed->secondsSince1970(), seconds);
    }
}

void IsoDateTimeTest::writableInstantsReadBack_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("writable");
    QTest::newRow("first second of year 0") << -62167219200.0 << true;
    // Half a second before year 0 falls in the year before it, which has no plain four-digit form.
    // At the other end, 253402300799.5 still lies in the last second of 9999 and is accepted.
    QTest::newRow("before year 0") << -62167219200.5 << false;
    QTest::newRow("last second of 9999") << 253402300799.5 << true;
    QTest::newRow("year 10000") << 253402300800.0 << false;
    // Neither this value nor NaN fits an integer type, and converting such a double to an integer
    // is undefined in C++, so the range has to be checked before any conversion.
    QTest::newRow("far future") << 1e300 << false;
    QTest::newRow("not a number") << std::nan("") << false;
}

// Every writable instant reads back as the second it falls in; an unwritable one would not read back.
void IsoDateTimeTest::writableInstantsReadBack() {
    QFETCH(double, seconds);
    QFETCH(bool, writable);
    const Instant instant = Instant::fromSecondsSince1970(seconds);
    QCOMPARE(IsoDateTime::isWritable(instant), writable);
    if (writable) {
        const auto back = IsoDateTime::parse(IsoDateTime::format(instant));
        QVERIFY(back.has_value());
        QCOMPARE(back->secondsSince1970(), std::floor(seconds));
    }
}

QTEST_GUILESS_MAIN(IsoDateTimeTest)
#include "tst_isodatetime.moc"
