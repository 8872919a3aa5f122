#include "calendar/Meeting.h"

#include <QTest>

class MeetingTest : public QObject {
    Q_OBJECT
private slots:
    void formatsKeyStart_data();
    void formatsKeyStart();
    void comparesAllFields();
};

void MeetingTest::formatsKeyStart_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("key");
    QTest::newRow("whole second keeps .0") << 1765879200.0 << "evt-1|1765879200.0";
    QTest::newRow("half second") << 1765879200.5 << "evt-1|1765879200.5";
    QTest::newRow("shortest round trip") << 1765879200.123 << "evt-1|1765879200.123";
    QTest::newRow("millisecond of a float") << 0.1 << "evt-1|0.1";
    QTest::newRow("before 1970") << -86400.0 << "evt-1|-86400.0";
    QTest::newRow("large, no exponent") << 1.0e11 << "evt-1|100000000000.0";
}

void MeetingTest::formatsKeyStart() {
    QFETCH(double, seconds);
    QFETCH(QString, key);
    QCOMPARE(Meeting::makeKey(QStringLiteral("evt-1"), Instant::fromSecondsSince1970(seconds)), key);
    const QString printed = key.section(QLatin1Char('|'), 1);
    QCOMPARE(printed.toDouble(), seconds);
}

void MeetingTest::comparesAllFields() {
    const Instant start = Instant::fromSecondsSince1970(1765879200.0);
    const Meeting meeting{Meeting::makeKey(QStringLiteral("e"), start), QStringLiteral("Standup"), start,
                          start + 900, JoinLink::fromUrl(QUrl(QStringLiteral("https://zoom.us/j/1")))};
    Meeting otherLink = meeting;
    otherLink.joinLink = JoinLink::fromUrl(QUrl(QStringLiteral("https://zoom.us/j/2")));
    QVERIFY(!(meeting == otherLink));
    Meeting renamed = meeting;
    renamed.title = QStringLiteral("Daily");
    QCOMPARE(renamed.key, meeting.key);
    QVERIFY(!(meeting == renamed));
    const Instant moved = start + 300;
    QVERIFY(Meeting::makeKey(QStringLiteral("e"), moved) != meeting.key);
    QVERIFY(meeting.isOnline());
    Meeting inPerson = meeting;
    inPerson.joinLink.reset();
    QVERIFY(!inPerson.isOnline());
    QCOMPARE(meeting, Meeting(meeting));
}

QTEST_GUILESS_MAIN(MeetingTest)
#include "tst_meeting.moc"
