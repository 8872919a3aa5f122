#include "calendar/JoinLink.h"
#include "fakes/RecordingSystemServices.h"
#include "support/Fixtures.h"

#include <QTest>
#include <QUrlQuery>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QString serviceOf(const std::optional<JoinLink>& link) {
    return link ? JoinLink::serviceId(link->service()) : QStringLiteral("none");
}

} // namespace

class JoinLinkTest : public QObject {
    Q_OBJECT
private slots:
    void classifiesUrls_data();
    void classifiesUrls();
    void derivesIdentifiers_data();
    void derivesIdentifiers();
    void buildsZoomAppLink();
    void buildsTeamsAppLinks_data();
    void buildsTeamsAppLinks();
    void titlesNameTheService();
    void unwrapsSafeLinks_data();
    void unwrapsSafeLinks();
    void findsLinksInInvitations_data();
    void findsLinksInInvitations();
    void findsInRunningText_data();
    void findsInRunningText();
    void prefersUrlOverLocationOverNotes();
    void opensInApplicationOrBrowser_data();
    void opensInApplicationOrBrowser();
};

void JoinLinkTest::classifiesUrls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("service");

    QTest::newRow("zoom company subdomain") << "https://acme.zoom.us/j/85412345678?pwd=abc"
                                            << "zoom";
    QTest::newRow("zoom bare domain") << "https://zoom.us/j/123"
                                      << "zoom";
    QTest::newRow("zoom personal") << "https://zoom.us/my/anna.lindqvist"
                                   << "zoom";
    QTest::newRow("zoom start") << "https://zoom.us/s/85412345678"
                                << "zoom";
    QTest::newRow("zoom webinar registration") << "https://zoom.us/webinar/register/WN_abc"
                                               << "none";
    QTest::newRow("zoom lookalike host") << "https://notzoom.us/j/123"
                                         << "none";
    QTest::newRow("zoom uppercase host") << "https://ACME.Zoom.US/j/123"
                                         << "zoom";
    QTest::newRow("teams meetup-join")
        << "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0"
        << "teams";
    QTest::newRow("teams consumer meet") << "https://teams.live.com/meet/9876543210"
                                         << "teams";
    QTest::newRow("teams l/meet") << "https://teams.microsoft.com/l/meet/abc"
                                  << "teams";
    QTest::newRow("teams chat link") << "https://teams.microsoft.com/l/chat/0/0?users=a@b.c"
                                     << "none";
    QTest::newRow("meet code") << "https://meet.google.com/abc-defg-hij"
                               << "meet";
    QTest::newRow("meet code continues") << "https://meet.google.com/abc-defg-hij?authuser=1"
                                         << "meet";
    QTest::newRow("meet code with suffix path") << "https://meet.google.com/abc-defg-hijk"
                                                << "meet";
    QTest::newRow("meet uppercase code") << "https://meet.google.com/Abc-defg-hij"
                                         << "none";
    QTest::newRow("meet landing page") << "https://meet.google.com/landing"
                                       << "none";
    QTest::newRow("webex j.php") << "https://acme.webex.com/acme/j.php?MTID=m2f0c"
                                 << "webex";
    QTest::newRow("webex meet uppercase") << "https://acme.webex.com/MEET/sam.okafor"
                                          << "webex";
    QTest::newRow("webex help") << "https://help.webex.com/en-us/article"
                                << "none";
    QTest::newRow("slack workspace huddle") << "https://acme.slack.com/huddle/T01/C05"
                                            << "slack";
    QTest::newRow("slack app huddle") << "https://app.slack.com/huddle/T01ABCDEF/C05ABC123"
                                      << "slack";
    QTest::newRow("slack bare domain huddle") << "https://slack.com/huddle/T01/C05"
                                              << "none";
    QTest::newRow("slack archive") << "https://acme.slack.com/archives/C05"
                                   << "none";
    QTest::newRow("http is accepted") << "http://zoom.us/j/123"
                                      << "zoom";
    // Only web links may become meeting links: anything else would later be handed to the desktop.
    QTest::newRow("file scheme with meeting host") << "file://zoom.us/j/123"
                                                   << "none";
    QTest::newRow("custom scheme with meeting host") << "evil://teams.microsoft.com/l/meetup-join/x"
                                                     << "none";
    QTest::newRow("ftp scheme") << "ftp://meet.google.com/abc-defg-hij"
                                << "none";
    QTest::newRow("no host") << "https:///j/123"
                             << "none";
}

void JoinLinkTest::classifiesUrls() {
    QFETCH(QString, url);
    QFETCH(QString, service);
    const QUrl parsed(url);
    const auto link = JoinLink::fromUrl(parsed);
    QCOMPARE(serviceOf(link), service);
    if (link) {
        QCOMPARE(link->webURL(), parsed);
    }
}

void JoinLinkTest::derivesIdentifiers_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<std::optional<QString>>("zoomID");
    QTest::addColumn<std::optional<QString>>("meetCode");

    const std::optional<QString> none;
    QTest::newRow("zoom eleven digits") << "https://acme.zoom.us/j/85412345678?pwd=x"
                                        << std::optional<QString>(QStringLiteral("85412345678")) << none;
    QTest::newRow("zoom id with letters")
        << "https://zoom.us/j/854-1234x5678" << std::optional<QString>(QStringLiteral("85412345678")) << none;
    QTest::newRow("zoom id without digits")
        << "https://zoom.us/j/abc" << std::optional<QString>(QString()) << none;
    QTest::newRow("zoom personal has no id") << "https://zoom.us/my/anna" << none << none;
    QTest::newRow("zoom start has no id") << "https://zoom.us/s/85412345678" << none << none;
    QTest::newRow("meet code") << "https://meet.google.com/qwe-rtyu-iop" << none
                               << std::optional<QString>(QStringLiteral("qwe-rtyu-iop"));
    QTest::newRow("meet code with suffix") << "https://meet.google.com/qwe-rtyu-iopX/more" << none
                                           << std::optional<QString>(QStringLiteral("qwe-rtyu-iopx"));
    QTest::newRow("teams has neither") << "https://teams.live.com/meet/123" << none << none;
}

void JoinLinkTest::derivesIdentifiers() {
    QFETCH(QString, url);
    QFETCH(std::optional<QString>, zoomID);
    QFETCH(std::optional<QString>, meetCode);
    const auto link = JoinLink::fromUrl(QUrl(url));
    QVERIFY(link.has_value());
    QCOMPARE(link->zoomMeetingID(), zoomID);
    QCOMPARE(link->meetCode(), meetCode);
}

void JoinLinkTest::buildsZoomAppLink() {
    const auto link =
        JoinLink::fromUrl(QUrl(QStringLiteral("https://acme.zoom.us/j/85412345678?pwd=aB%2BcD.1&uname=x")));
    QVERIFY(link.has_value());
    const auto app = link->appURL();
    QVERIFY(app.has_value());
    QCOMPARE(app->scheme(), QStringLiteral("zoommtg"));
    QCOMPARE(app->host(), QStringLiteral("acme.zoom.us"));
    QCOMPARE(app->path(), QStringLiteral("/join"));
    const auto items = QUrlQuery(*app).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0), (QPair<QString, QString>(QStringLiteral("action"), QStringLiteral("join"))));
    QCOMPARE(items.at(1), (QPair<QString, QString>(QStringLiteral("confno"), QStringLiteral("85412345678"))));
    QCOMPARE(items.at(2), (QPair<QString, QString>(QStringLiteral("pwd"), QStringLiteral("aB+cD.1"))));

    const auto withoutPasscode = JoinLink::fromUrl(QUrl(QStringLiteral("https://zoom.us/j/123")))->appURL();
    QCOMPARE(withoutPasscode->toString(), QStringLiteral("zoommtg://zoom.us/join?action=join&confno=123"));
    QVERIFY(!JoinLink::fromUrl(QUrl(QStringLiteral("https://zoom.us/my/anna")))->appURL().has_value());
}

void JoinLinkTest::buildsTeamsAppLinks_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("app");
    QTest::newRow("business host removed")
        << "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%7d"
        << "msteams:/l/meetup-join/19%3Ameeting_x%40thread.v2/0?context=%7B%7D";
    QTest::newRow("consumer host kept") << "https://teams.live.com/meet/9876543210?p=abc"
                                        << "msteams://teams.live.com/meet/9876543210?p=abc";
}

void JoinLinkTest::buildsTeamsAppLinks() {
    QFETCH(QString, url);
    QFETCH(QString, app);
    const auto link = JoinLink::fromUrl(QUrl(url));
    QVERIFY(link.has_value());
    QCOMPARE(link->appURL()->toString(QUrl::FullyEncoded), app);
}

void JoinLinkTest::titlesNameTheService() {
    QCOMPARE(JoinLink::fromUrl(QUrl(QStringLiteral("https://zoom.us/j/1")))->title(),
             QStringLiteral("Join Zoom"));
    QCOMPARE(JoinLink::fromUrl(QUrl(QStringLiteral("https://app.slack.com/huddle/T/C")))->title(),
             QStringLiteral("Join Huddle"));
    QVERIFY(!JoinLink::fromUrl(QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij")))->appURL());
}

void JoinLinkTest::unwrapsSafeLinks_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("unwrapped");
    QTest::newRow("zoom inside") << "https://eur01.safelinks.protection.outlook.com/"
                                    "?url=https%3A%2F%2Fzoom.us%2Fj%2F123%3Fpwd%3Dx&data=1"
                                 << "https://zoom.us/j/123?pwd=x";
    QTest::newRow("no url item") << "https://eur01.safelinks.protection.outlook.com/?data=1"
                                 << "https://eur01.safelinks.protection.outlook.com/?data=1";
    QTest::newRow("empty url item") << "https://eur01.safelinks.protection.outlook.com/?url=&data=1"
                                    << "https://eur01.safelinks.protection.outlook.com/?url=&data=1";
    QTest::newRow("other host untouched") << "https://example.com/?url=https%3A%2F%2Fzoom.us%2Fj%2F1"
                                          << "https://example.com/?url=https%3A%2F%2Fzoom.us%2Fj%2F1";
    QTest::newRow("one level only")
        << "https://a.safelinks.protection.outlook.com/"
           "?url=https%3A%2F%2Fb.safelinks.protection.outlook.com%2F%3Furl%3Dhttps%253A%252F%252Fzoom.us%"
           "252Fj%252F1"
        << "https://b.safelinks.protection.outlook.com/?url=https%3A%2F%2Fzoom.us%2Fj%2F1";
}

void JoinLinkTest::unwrapsSafeLinks() {
    QFETCH(QString, url);
    QFETCH(QString, unwrapped);
    QCOMPARE(JoinLink::unwrapSafeLink(QUrl(url)), QUrl(unwrapped));
}

void JoinLinkTest::findsLinksInInvitations_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("webURL");
    QTest::newRow("zoom") << "invitations/zoom.txt"
                          << "zoom"
                          << "https://acme.zoom.us/j/85412345678?pwd=aBcD3fGh1JkLmN0pQrStUvWxYz.1";
    QTest::newRow("teams html")
        << "invitations/teams.html"
        << "teams"
        << "https://teams.microsoft.com/l/meetup-join/"
           "19%3ameeting_NjM4ZTAxYjItZGJlNy00OTY0LWE4ZjEtYmI2ODcyMWYxZmI0%40thread.v2/"
           "0?context=%7b%22Tid%22%3a%2272f988bf-86f1-41af-91ab-2d7cd011db47%22%2c%22Oid%22%3a%22a1b2c3d4-"
           "0000-4000-8000-000000000001%22%7d";
    QTest::newRow("meet") << "invitations/meet.txt"
                          << "meet"
                          << "https://meet.google.com/qwe-rtyu-iop";
    QTest::newRow("webex") << "invitations/webex.txt"
                           << "webex"
                           << "https://acme.webex.com/acme/j.php?MTID=m2f0c1e8d4b7a6c5d3e2f1a0b9c8d7e6f";
    QTest::newRow("slack angle brackets") << "invitations/slack.txt"
                                          << "slack"
                                          << "https://app.slack.com/huddle/T01ABCDEF/C05ABC123";
    QTest::newRow("outlook safe link") << "invitations/safelinks.html"
                                       << "zoom"
                                       << "https://us02web.zoom.us/j/81234567890?pwd=QWxhZGRpbjpvcGVu";
}

void JoinLinkTest::findsLinksInInvitations() {
    QFETCH(QString, fixture);
    QFETCH(QString, service);
    QFETCH(QString, webURL);
    const auto link = JoinLink::find({std::nullopt, std::nullopt, Fixtures::text(fixture)});
    QCOMPARE(serviceOf(link), service);
    QCOMPARE(link->webURL(), QUrl(webURL));
}

void JoinLinkTest::findsInRunningText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("webURL");
    QTest::newRow("sentence full stop") << "Join here: https://zoom.us/j/123456789."
                                        << "https://zoom.us/j/123456789";
    QTest::newRow("comma and more text") << "https://meet.google.com/abc-defg-hij, or call in"
                                         << "https://meet.google.com/abc-defg-hij";
    QTest::newRow("parenthesised") << "(https://zoom.us/j/42)"
                                   << "https://zoom.us/j/42";
    QTest::newRow("line break") << "Link:\nhttps://zoom.us/j/42\nPasscode: 1"
                                << "https://zoom.us/j/42";
    QTest::newRow("angle brackets") << "Zoom <https://zoom.us/j/42?pwd=a>"
                                    << "https://zoom.us/j/42?pwd=a";
    QTest::newRow("html attribute with entity") << "<a href=\"https://zoom.us/j/42?pwd=a&amp;x=1\">join</a>"
                                                << "https://zoom.us/j/42?pwd=a&x=1";
    QTest::newRow("rejected zoom url skipped")
        << "Register: https://zoom.us/webinar/register/WN_1 then https://teams.live.com/meet/99"
        << "https://teams.live.com/meet/99";
    QTest::newRow("custom scheme skipped") << "zoommtg://zoom.us/join?confno=1 https://zoom.us/j/1"
                                           << "https://zoom.us/j/1";
    QTest::newRow("no link") << "Room 4.12, second floor"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void JoinLinkTest::findsInRunningText() {
    QFETCH(QString, text);
    QFETCH(QString, webURL);
    const auto link = JoinLink::find({text});
    if (webURL.isEmpty()) {
        QVERIFY(!link.has_value());
    } else {
        QVERIFY(link.has_value());
        QCOMPARE(link->webURL(), QUrl(webURL));
    }
}

void JoinLinkTest::prefersUrlOverLocationOverNotes() {
    const QString url = QStringLiteral("https://docs.example.com/agenda");
    const QString location = QStringLiteral("https://teams.live.com/meet/1");
    const QString notes = QStringLiteral("https://zoom.us/j/2");
    QCOMPARE(serviceOf(JoinLink::find({url, location, notes})), QStringLiteral("teams"));
    QCOMPARE(serviceOf(JoinLink::find({url, std::nullopt, notes})), QStringLiteral("zoom"));
    QCOMPARE(
        serviceOf(JoinLink::find({QStringLiteral("https://meet.google.com/abc-defg-hij"), location, notes})),
        QStringLiteral("meet"));
    QVERIFY(!JoinLink::find({std::nullopt, std::nullopt, std::nullopt}).has_value());
}

void JoinLinkTest::opensInApplicationOrBrowser_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("handled");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QStringList>("openedSchemes");
    QTest::newRow("zoom app installed")
        << "https://zoom.us/j/1" << QStringList{"zoommtg"} << QStringList{} << QStringList{"zoommtg"};
    QTest::newRow("zoom app missing")
        << "https://zoom.us/j/1" << QStringList{} << QStringList{} << QStringList{"https"};
    QTest::newRow("zoom app open fails") << "https://zoom.us/j/1" << QStringList{"zoommtg"}
                                         << QStringList{"zoommtg"} << QStringList{"zoommtg", "https"};
    QTest::newRow("zoom personal in browser")
        << "https://zoom.us/my/anna" << QStringList{"zoommtg"} << QStringList{} << QStringList{"https"};
    QTest::newRow("teams app installed") << "https://teams.live.com/meet/1" << QStringList{"msteams"}
                                         << QStringList{} << QStringList{"msteams"};
    QTest::newRow("meet in browser") << "https://meet.google.com/abc-defg-hij" << QStringList{"https"}
                                     << QStringList{} << QStringList{"https"};
}

void JoinLinkTest::opensInApplicationOrBrowser() {
    QFETCH(QString, url);
    QFETCH(QStringList, handled);
    QFETCH(QStringList, failing);
    QFETCH(QStringList, openedSchemes);
    RecordingSystemServices services;
    services.handledSchemes = QSet<QString>(handled.begin(), handled.end());
    services.failingSchemes = QSet<QString>(failing.begin(), failing.end());
    JoinLink::fromUrl(QUrl(url))->open(services);
    QStringList schemes;
    for (const QUrl& opened : services.opened) {
        schemes.append(opened.scheme());
    }
    QCOMPARE(schemes, openedSchemes);
}

QTEST_GUILESS_MAIN(JoinLinkTest)
#include "tst_joinlink.moc"
