#include "tray/TrayCountdown.h"

#include <QTest>

namespace {

const Instant now = Instant::fromSecondsSince1970(1772445600.0);

Meeting startingIn(double seconds, const QString& title) {
    Meeting meeting;
    meeting.title = title;
    meeting.start = now + seconds;
    meeting.end = meeting.start + 1800;
    return meeting;
}

} // namespace

class TrayCountdownTest : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
};

void TrayCountdownTest::text_data() {
    QTest::addColumn<AlertLevel>("level");
    QTest::addColumn<QList<double>>("starts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("42.7 s") << AlertLevel::warning << QList<double>{42.7} << " 42s"
                            << "A";
    QTest::newRow("59.9 s") << AlertLevel::warning << QList<double>{59.9} << " 59s"
                            << "A";
    QTest::newRow("60 s") << AlertLevel::warning << QList<double>{60} << " 1m"
                          << "A";
    QTest::newRow("61 s") << AlertLevel::none << QList<double>{61} << " 2m"
                          << "A";
    QTest::newRow("600 s") << AlertLevel::none << QList<double>{600} << " 10m"
                           << "A";
    QTest::newRow("600.5 s") << AlertLevel::none << QList<double>{600.5} << ""
                             << "";
    QTest::newRow("nothing upcoming") << AlertLevel::none << QList<double>{} << ""
                                      << "";
    QTest::newRow("critical clears it") << AlertLevel::critical << QList<double>{30} << ""
                                        << "";
    QTest::newRow("wrap-up counts down") << AlertLevel::wrapUp << QList<double>{90, 400} << " 2m"
                                         << "A";
    QTest::newRow("only the first upcoming counts") << AlertLevel::none << QList<double>{700, 30} << ""
                                                    << "";
}

void TrayCountdownTest::text() {
    QFETCH(AlertLevel, level);
    QFETCH(QList<double>, starts);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QList<Meeting> upcoming;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        upcoming.append(startingIn(starts[i], QString(QChar(static_cast<char16_t>(u'A' + i)))));
    }
    const TrayCountdown countdown = TrayCountdown::at(level, upcoming, now);
    QCOMPARE(countdown.text, text);
    QCOMPARE(countdown.meetingTitle, title);
}

QTEST_GUILESS_MAIN(TrayCountdownTest)
#include "tst_traycountdown.moc"
