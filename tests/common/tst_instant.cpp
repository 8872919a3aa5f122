#include "common/Instant.h"

#include <QTest>

class InstantTest : public QObject {
    Q_OBJECT
private slots:
    void parsesIsoTexts_data();
    void parsesIsoTexts();
    void printsUtcWholeSeconds();
    void convertsBetweenEpochs();
};

void InstantTest::parsesIsoTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("seconds");
    QTest::newRow("utc") << "2025-12-16T10:00:00Z" << true << 1765879200.0;
    QTest::newRow("offset") << "2025-12-16T11:00:00+01:00" << true << 1765879200.0;
    QTest::newRow("milliseconds") << "2025-12-16T10:00:00.250Z" << true << 1765879200.25;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("garbage") << "tomorrow" << false << 0.0;
}

void InstantTest::parsesIsoTexts() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, seconds);
    const auto parsed = Instant::parseIso(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(parsed->secondsSince1970(), seconds);
    }
}

void InstantTest::printsUtcWholeSeconds() {
    QCOMPARE(Instant::fromSecondsSince1970(1765879200.75).toIsoUtc(), QStringLiteral("2025-12-16T10:00:00Z"));
    QCOMPARE(Instant::fromSecondsSince1970(1765879200.75).toIsoUtcMilliseconds(),
             QStringLiteral("2025-12-16T10:00:00.750Z"));
}

void InstantTest::convertsBetweenEpochs() {
    QCOMPARE(Instant::fromSecondsSince2001(0).toIsoUtc(), QStringLiteral("2001-01-01T00:00:00Z"));
    QCOMPARE(Instant::fromSecondsSince1970(978307260.0).secondsSince2001(), 60.0);
}

QTEST_GUILESS_MAIN(InstantTest)
#include "tst_instant.moc"
