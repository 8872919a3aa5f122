// The notification of an alert: its title, its body from the meeting, and what it offers.
#include "panel/AlertNoticeText.h"

#include <QTest>

Q_DECLARE_METATYPE(AlertLevel)

namespace {

// 10:00 local time, so the time of day reads the same in any time zone the test runs in.
Instant tenInTheMorning() {
    return Instant::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::LocalTime));
}

Meeting meeting(const QString& title, const QString& url = {}) {
    std::optional<JoinLink> link;
    if (!url.isEmpty()) {
        link = JoinLink::fromUrl(QUrl(url));
    }
    return Meeting{QStringLiteral("m|1"), title, tenInTheMorning(), tenInTheMorning() + 1800, link};
}

} // namespace

class AlertNoticeTextTest : public QObject {
    Q_OBJECT
private slots:
    void levelGivesTitleAndUrgency_data();
    void levelGivesTitleAndUrgency();
    void bodyHasTitleThenTimeAndLocation_data();
    void bodyHasTitleThenTimeAndLocation();
    void timeFollowsTheLocale();
};

void AlertNoticeTextTest::levelGivesTitleAndUrgency_data() {
    QTest::addColumn<AlertLevel>("level");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<bool>("canJoin");
    const QString zoom = QStringLiteral("https://us02web.zoom.us/j/81234567890");
    QTest::newRow("warning, online") << AlertLevel::warning << zoom << "Upcoming meeting" << false << true;
    QTest::newRow("critical, online")
        << AlertLevel::critical << zoom << "Meeting is starting" << true << true;
    QTest::newRow("critical, in person")
        << AlertLevel::critical << QString() << "Meeting is starting" << true << false;
    QTest::newRow("wrap-up") << AlertLevel::wrapUp << zoom << "Wrap up: next meeting in 5 min" << false
                             << true;
}

void AlertNoticeTextTest::levelGivesTitleAndUrgency() {
    QFETCH(AlertLevel, level);
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(bool, critical);
    QFETCH(bool, canJoin);
    const AlertNotice notice =
        AlertNoticeText::notice(meeting(QStringLiteral("Standup"), url), level, {}, QLocale::c());
    QCOMPARE(notice.title, title);
    QCOMPARE(notice.critical, critical);
    QCOMPARE(notice.canJoin, canJoin);
}

void AlertNoticeTextTest::bodyHasTitleThenTimeAndLocation_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("body");
    QTest::newRow("no location") << "Standup"
                                 << ""
                                 << "Standup\n10:00";
    QTest::newRow("location") << "Standup"
                              << "Room 4, 2nd floor"
                              << "Standup\n10:00 · Room 4, 2nd floor";
    QTest::newRow("blank location") << "Standup"
                                    << " \t "
                                    << "Standup\n10:00";
    QTest::newRow("line breaks in the calendar's texts") << "Budget\nreview \r\n Q3"
                                                         << "Room 4\nWest wing"
                                                         << "Budget review Q3\n10:00 · Room 4 West wing";
    QTest::newRow("empty title") << ""
                                 << ""
                                 << "Untitled meeting\n10:00";
    // Escaping is the notifier's: the notice keeps the calendar's text as it is.
    QTest::newRow("markup kept as text") << "<b>Tom & Jerry</b>"
                                         << ""
                                         << "<b>Tom & Jerry</b>\n10:00";
}

void AlertNoticeTextTest::bodyHasTitleThenTimeAndLocation() {
    QFETCH(QString, title);
    QFETCH(QString, location);
    QFETCH(QString, body);
    QCOMPARE(AlertNoticeText::notice(meeting(title), AlertLevel::warning, location, QLocale::c()).body, body);
}

void AlertNoticeTextTest::timeFollowsTheLocale() {
    const Meeting afternoon{QStringLiteral("m|2"), QStringLiteral("Retro"), tenInTheMorning() + 5 * 3600,
                            tenInTheMorning() + 6 * 3600, std::nullopt};
    QCOMPARE(AlertNoticeText::notice(afternoon, AlertLevel::warning, {},
                                     QLocale(QLocale::English, QLocale::UnitedStates))
                 .body,
             QStringLiteral("Retro\n3:00 PM"));
    QCOMPARE(AlertNoticeText::notice(afternoon, AlertLevel::warning, {}, QLocale(QLocale::German)).body,
             QStringLiteral("Retro\n15:00"));
}

QTEST_GUILESS_MAIN(AlertNoticeTextTest)
#include "tst_alertnoticetext.moc"
