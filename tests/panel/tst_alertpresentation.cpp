#include "common/Colors.h"
#include "panel/AlertActionRow.h"
#include "panel/MeetingCardFace.h"
#include "panel/MeetingTimeText.h"
#include "panel/PanelContent.h"

#include <QTest>

Q_DECLARE_METATYPE(AlertLevel)
Q_DECLARE_METATYPE(PanelContent::Kind)
Q_DECLARE_METATYPE(PanelContent::Meetings)

namespace {

const Instant start = Instant::fromSecondsSince1970(1772445600); // 2026-03-02T10:00:00Z

// A meeting at `start` with the link of `url`, or in person for an empty url.
Meeting meetingAt(const QString& url) {
    std::optional<JoinLink> link;
    if (!url.isEmpty()) {
        link = JoinLink::fromUrl(QUrl(url));
    }
    return Meeting{QStringLiteral("m|1772445600.0"), QStringLiteral("Standup"), start, start + 900, link};
}

} // namespace

// What the panel shows for a state, the alert's buttons and the cards' faces, and the time texts.
class AlertPresentationTest : public QObject {
    Q_OBJECT
private slots:
    void contentFollowsTheLevelThenTheReport_data();
    void contentFollowsTheLevelThenTheReport();
    void missingAccessWinsOverMeetings_data();
    void missingAccessWinsOverMeetings();
    void actionRowAndCardFollowTheMeetingsLink_data();
    void actionRowAndCardFollowTheMeetingsLink();
    void relativeTimeCountsTowardsAndPastTheStart_data();
    void relativeTimeCountsTowardsAndPastTheStart();
    void timeOfDayLeavesOutSeconds();
};

void AlertPresentationTest::contentFollowsTheLevelThenTheReport_data() {
    QTest::addColumn<AlertLevel>("level");
    QTest::addColumn<bool>("hasReport");
    QTest::addColumn<PanelContent::Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QColor>("badge");
    using K = PanelContent::Kind;
    QTest::newRow("warning") << AlertLevel::warning << false << K::alert << "Upcoming meeting"
                             << SystemColors::yellow();
    QTest::newRow("critical over a report")
        << AlertLevel::critical << true << K::alert << "Meeting is starting" << SystemColors::red();
    QTest::newRow("wrap-up") << AlertLevel::wrapUp << false << K::alert << "Wrap up: next meeting in 5 min"
                             << SystemColors::yellow();
    QTest::newRow("report") << AlertLevel::none << true << K::report << "" << SystemColors::yellow();
    QTest::newRow("idle") << AlertLevel::none << false << K::idle << "" << SystemColors::yellow();
}

void AlertPresentationTest::contentFollowsTheLevelThenTheReport() {
    QFETCH(AlertLevel, level);
    QFETCH(bool, hasReport);
    QFETCH(PanelContent::Kind, kind);
    QFETCH(QString, title);
    QFETCH(QColor, badge);
    QCOMPARE(PanelContent::kind(level, hasReport), kind);
    QCOMPARE(PanelContent::alertTitle(level), title);
    QCOMPARE(PanelContent::badgeColor(level), badge);
}

void AlertPresentationTest::missingAccessWinsOverMeetings_data() {
    QTest::addColumn<bool>("hasAccess");
    QTest::addColumn<int>("count");
    QTest::addColumn<PanelContent::Meetings>("shown");
    using M = PanelContent::Meetings;
    QTest::newRow("no access, three meetings") << false << 3 << M::noAccess;
    QTest::newRow("no access, none") << false << 0 << M::noAccess;
    QTest::newRow("access, none") << true << 0 << M::none;
    QTest::newRow("access, one") << true << 1 << M::list;
}

void AlertPresentationTest::missingAccessWinsOverMeetings() {
    QFETCH(bool, hasAccess);
    QFETCH(int, count);
    QFETCH(PanelContent::Meetings, shown);
    QCOMPARE(PanelContent::meetings(hasAccess, count), shown);
}

void AlertPresentationTest::actionRowAndCardFollowTheMeetingsLink_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("decline");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<bool>("joins");
    QTest::addColumn<QString>("tileSymbol");
    QTest::addColumn<QColor>("tileColor");
    const QColor teams = JoinLink::serviceColor(JoinLink::Service::teams);
    const QColor slack = JoinLink::serviceColor(JoinLink::Service::slack);
    const QColor zoom = JoinLink::serviceColor(JoinLink::Service::zoom);
    QTest::newRow("in person") << QString() << "Discard"
                               << "I joined" << SystemColors::green() << false << "figure.walk"
                               << QColor::fromRgbF(0.55f, 0.45f, 0.35f);
    QTest::newRow("teams") << "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0"
                           << "Not joining"
                           << "Join Teams" << teams << true << "video.fill" << teams;
    QTest::newRow("zoom") << "https://us02web.zoom.us/j/81234567890"
                          << "Not joining"
                          << "Join Zoom" << zoom << true << "video.fill" << zoom;
    QTest::newRow("slack huddle") << "https://app.slack.com/huddle/T0123ABCD/C0123ABCD"
                                  << "Not joining"
                                  << "Join Huddle" << slack << true << "headphones" << slack;
}

void AlertPresentationTest::actionRowAndCardFollowTheMeetingsLink() {
    QFETCH(QString, url);
    QFETCH(QString, decline);
    QFETCH(QString, primary);
    QFETCH(QColor, tint);
    QFETCH(bool, joins);
    QFETCH(QString, tileSymbol);
    QFETCH(QColor, tileColor);
    const Meeting meeting = meetingAt(url);
    QCOMPARE(meeting.isOnline(), !url.isEmpty());

    QCOMPARE(AlertActionRow::forMeeting(meeting), (AlertActionRow{decline, primary, tint, joins}));

    const MeetingCardFace face = MeetingCardFace::of(meeting);
    QCOMPARE(face.tileSymbol, tileSymbol);
    QCOMPARE(face.tileColor, tileColor);
    QCOMPARE(face.inPerson, url.isEmpty());
    QCOMPARE(face.joinTitle, joins ? primary : QString());
    // Only a card with a join action shows "Join", and only for a meeting with a link.
    QCOMPARE(MeetingCardFace::showsJoin(meeting, true), joins);
    QVERIFY(!MeetingCardFace::showsJoin(meeting, false));
}

void AlertPresentationTest::relativeTimeCountsTowardsAndPastTheStart_data() {
    QTest::addColumn<double>("secondsToStart");
    QTest::addColumn<QString>("text");
    QTest::newRow("two minutes") << 120.0 << "in 2 min";
    QTest::newRow("a minute and a bit") << 65.7 << "in 1 min, 5 sec";
    QTest::newRow("seconds") << 45.0 << "in 45 sec";
    QTest::newRow("under a second") << 0.6 << "now";
    QTest::newRow("at the start") << 0.0 << "now";
    QTest::newRow("just past") << -1.2 << "1 sec ago";
    QTest::newRow("minutes past") << -190.0 << "3 min, 10 sec ago";
    QTest::newRow("hours") << 2 * 3600.0 + 15 * 60 + 30 << "in 2 hr, 15 min";
    QTest::newRow("a whole hour") << 3600.0 + 30 << "in 1 hr";
    QTest::newRow("a day") << 26 * 3600.0 << "in 1 day, 2 hr";
}

void AlertPresentationTest::relativeTimeCountsTowardsAndPastTheStart() {
    QFETCH(double, secondsToStart);
    QFETCH(QString, text);
    QCOMPARE(MeetingTimeText::relative(start, start - secondsToStart), text);
}

void AlertPresentationTest::timeOfDayLeavesOutSeconds() {
    const Instant at = Instant::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 30)));
    QCOMPARE(MeetingTimeText::timeOfDay(at, QLocale::c()), QStringLiteral("09:05"));
    QCOMPARE(MeetingTimeText::timeOfDay(at, QLocale(QLocale::English, QLocale::UnitedStates)),
             QStringLiteral("9:05 AM"));
    QCOMPARE(MeetingTimeText::timeOfDay(at, QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("09:05"));
}

QTEST_APPLESS_MAIN(AlertPresentationTest)
#include "tst_alertpresentation.moc"
