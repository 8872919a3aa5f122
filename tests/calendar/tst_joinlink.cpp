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
    void recognisesEveryServicesLinks_data();
    void recognisesEveryServicesLinks();
    void servicesNameTheirJoinButton();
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
    void ordersLinksOfOneTextByService_data();
    void ordersLinksOfOneTextByService();
    void furtherHostsFromTheSetting_data();
    void furtherHostsFromTheSetting();
    void refusesHostItemsThatDoNotRead_data();
    void refusesHostItemsThatDoNotRead();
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

// Links as each service's invitations and documentation show them, and pages on the same hosts, hosts
// that only end in a service's domain, and links that carry a meeting link inside them.
void JoinLinkTest::recognisesEveryServicesLinks_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("service");
    const auto row = [](const char* name, const char* url, const char* service) {
        QTest::newRow(name) << QString::fromLatin1(url) << QString::fromLatin1(service);
    };
    row("zoom webinar", "https://acme.zoom.us/w/81234567890?tk=abc", "zoom");
    row("zoom web client", "https://zoom.us/wc/join/81234567890", "zoom");
    row("zoom for government", "https://www.zoomgov.com/j/1612345678?pwd=abc", "zoom");
    row("zoom for government agency", "https://agency.zoomgov.com/my/jane.doe", "zoom");
    row("zoomgov lookalike", "https://notzoomgov.com/j/1612345678", "none");
    row("teams for home", "https://teams.live.com/meet/9384756102938?p=AbCdEf", "teams");
    row("teams gcc high", "https://gov.teams.microsoft.us/l/meetup-join/19%3ameeting_x%40thread.v2/0",
        "teams");
    row("teams dod", "https://dod.teams.microsoft.us/l/meetup-join/19%3ameeting_x%40thread.v2/0", "teams");
    row("teams cloud.microsoft", "https://teams.cloud.microsoft/meet/2334567890123?p=xyz", "teams");
    row("teams lookalike subdomain", "https://teams.microsoft.com.evil.example/l/meetup-join/x", "none");
    row("jitsi", "https://meet.jit.si/WeeklyPlanningSync", "jitsi");
    row("jitsi 8x8 tenant", "https://8x8.vc/vpaas-magic-cookie-1a2b3c/WeeklySync", "jitsi");
    row("jitsi front page", "https://meet.jit.si/", "none");
    row("jitsi script", "https://meet.jit.si/external_api.js", "none");
    row("jitsi lookalike", "https://meet.jit.si.example.com/Room", "none");
    row("whereby", "https://whereby.com/acme-standup", "whereby");
    row("whereby company", "https://acme.whereby.com/design-review", "whereby");
    row("whereby site page", "https://whereby.com/information/pricing", "none");
    row("whereby dashboard", "https://whereby.com/user", "none");
    row("goto meet", "https://meet.goto.com/123456789", "goto");
    row("gotomeeting join", "https://global.gotomeeting.com/join/123456789", "goto");
    row("goto app meeting", "https://app.goto.com/meeting/123456789", "goto");
    row("goto front page", "https://meet.goto.com/", "none");
    row("ringcentral video", "https://v.ringcentral.com/join/123456789?pw=abc", "ringcentral");
    row("ringcentral meetings", "https://meetings.ringcentral.com/j/1234567890", "ringcentral");
    row("ringcentral site", "https://www.ringcentral.com/video.html", "none");
    row("zoho meeting", "https://meeting.zoho.com/meeting/join?key=1234567890", "zoho");
    row("zoho meeting eu", "https://meeting.zoho.eu/join?key=1234567890", "zoho");
    row("zoho short link", "https://meet.zoho.com/AbCdEf1234", "zoho");
    row("zoho other page", "https://meeting.zoho.com/meeting/pricing.html", "none");
    row("lifesize", "https://call.lifesizecloud.com/1234567", "lifesize");
    row("lifesize not an extension", "https://call.lifesizecloud.com/help", "none");
    row("dialpad", "https://meetings.dialpad.com/room/acme", "dialpad");
    row("dialpad dashboard", "https://meetings.dialpad.com/login", "none");
    row("livestorm room", "https://app.livestorm.co/p/5b1c2d3e-aaaa-bbbb-cccc-1234567890ab/live?s=abc",
        "livestorm");
    row("livestorm registration", "https://app.livestorm.co/acme/product-webinar", "none");
    row("around", "https://around.co/r/acme-standup", "around");
    row("gather space", "https://app.gather.town/app/AbCdEf123/Acme%20Office", "gather");
    row("gather invite", "https://app.gather.town/invite?token=abc123", "gather");
    row("gather site", "https://www.gather.town/pricing", "none");
    row("pop", "https://pop.com/j/123-456-789", "pop");
    row("element call", "https://call.element.io/room/#/weekly-sync?roomId=!abc:matrix.org&password=x",
        "elementcall");
    row("element call older", "https://call.element.io/weekly-sync", "elementcall");
    row("element call front page", "https://call.element.io/", "none");
    row("facetime", "https://facetime.apple.com/join#v=1&p=AbCdEf&k=GhIjKl", "facetime");
    row("facetime without key", "https://facetime.apple.com/", "none");
    row("skype", "https://join.skype.com/AbCdEfGhIjKl", "skype");
    row("skype site", "https://www.skype.com/en/", "none");
    row("signal call", "https://signal.link/call/#key=bcdf-ghkm-npqr-stxz-bcdf-ghkm-npqr-stxz", "signal");
    row("signal call without key", "https://signal.link/call/", "none");
    row("whatsapp video", "https://call.whatsapp.com/video/AbCdEf123456", "whatsapp");
    row("whatsapp voice", "https://call.whatsapp.com/voice/AbCdEf123456", "whatsapp");
    row("whatsapp chat", "https://chat.whatsapp.com/AbCdEf123456", "none");
    row("discord invite", "https://discord.gg/AbCdEf", "discord");
    row("discord invite long", "https://discord.com/invite/AbCdEf", "discord");
    row("discord voice channel", "https://discord.com/channels/123456789012345678/234567890123456789",
        "discord");
    row("discordapp invite", "https://discordapp.com/invite/AbCdEf", "discord");
    row("discord help", "https://support.discord.com/hc/en-us", "none");
    row("discord lookalike", "https://discord.gg.example.com/AbCdEf", "none");
    row("nextcloud talk", "https://cloud.example.org/call/a1b2c3d4", "nextcloudtalk");
    row("nextcloud talk index.php", "https://cloud.example.org/index.php/call/a1b2c3d4", "nextcloudtalk");
    row("nextcloud talk in a folder", "https://example.org/nextcloud/index.php/call/a1b2c3d4e5f6",
        "nextcloudtalk");
    row("call page that is no token", "https://shop.example.org/call/Support-Desk", "none");
    row("nextcloud talk on a service host is that service's", "https://zoom.us/call/a1b2c3d4", "none");
    // The host decides, not the text of the link: a meeting link in another link's query belongs to
    // that other link's host.
    row("meeting link inside a redirect", "https://redirect.example.com/?to=https://meet.jit.si/Room",
        "none");
    row("meeting host as user name", "https://meet.jit.si@evil.example.com/Room", "none");
    row("meeting host in the path", "https://evil.example.com/meet.jit.si/Room", "none");
    row("host only ends in the name", "https://evilzoom.us/j/123456789", "none");
    row("bigbluebutton has no public host", "https://bigbluebutton.org/rooms/abc-def-ghi/join", "none");
}

void JoinLinkTest::recognisesEveryServicesLinks() {
    QFETCH(QString, url);
    QFETCH(QString, service);
    const QUrl parsed(url);
    const auto link = JoinLink::fromUrl(parsed);
    QCOMPARE(serviceOf(link), service);
    if (link) {
        QCOMPARE(link->webURL(), parsed);
    }
}

void JoinLinkTest::servicesNameTheirJoinButton() {
    QCOMPARE(JoinLink::fromUrl(QUrl(QStringLiteral("https://meet.jit.si/Sync")))->title(),
             QStringLiteral("Join Jitsi"));
    QCOMPARE(JoinLink::fromUrl(QUrl(QStringLiteral("https://cloud.example.org/call/a1b2c3d4")))->title(),
             QStringLiteral("Join Nextcloud Talk"));
    // Every service has a name, a symbol and an id of its own.
    QSet<QString> ids;
    for (const MeetingService service : MeetingService::all()) {
        QVERIFY(!service.name().isEmpty());
        QVERIFY(!service.symbol().isEmpty());
        QVERIFY2(!ids.contains(service.id()), qPrintable(service.id()));
        ids.insert(service.id());
        QCOMPARE(MeetingService::fromId(service.id()), std::optional<MeetingService>(service));
    }
    // A webinar link has its ID for the popover check, but only meetings open in the application.
    const auto webinar = JoinLink::fromUrl(QUrl(QStringLiteral("https://zoom.us/w/81234567890?tk=x")));
    QCOMPARE(webinar->zoomMeetingID(), std::optional<QString>(QStringLiteral("81234567890")));
    QVERIFY(!webinar->appURL());
    QVERIFY(
        !JoinLink::fromUrl(QUrl(QStringLiteral("https://gov.teams.microsoft.us/l/meetup-join/x")))->appURL());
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

void JoinLinkTest::ordersLinksOfOneTextByService_data() {
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("webURL");
    QTest::newRow("a chat invite before the meeting")
        << "Chat: https://discord.gg/AbCdEf\nMeeting: https://acme.zoom.us/j/81234567890"
        << "https://acme.zoom.us/j/81234567890";
    QTest::newRow("a talk room before a jitsi room")
        << "https://cloud.example.org/call/a1b2c3d4 or https://meet.jit.si/Sync"
        << "https://meet.jit.si/Sync";
    QTest::newRow("meet added by the calendar after a teams link")
        << "https://teams.microsoft.com/l/meetup-join/abc\n-::~:~::-\nhttps://meet.google.com/abc-defg-hij"
        << "https://teams.microsoft.com/l/meetup-join/abc";
    QTest::newRow("two links of one service: the earliest")
        << "https://meet.jit.si/First then https://meet.jit.si/Second"
        << "https://meet.jit.si/First";
}

void JoinLinkTest::ordersLinksOfOneTextByService() {
    QFETCH(QString, notes);
    QFETCH(QString, webURL);
    const auto link = JoinLink::find({std::nullopt, std::nullopt, notes});
    QVERIFY(link.has_value());
    QCOMPARE(link->webURL(), QUrl(webURL));
    // The texts keep their order: a link in the location comes before any in the notes.
    const auto located = JoinLink::find({std::nullopt, QStringLiteral("https://discord.gg/Room"), notes});
    QCOMPARE(serviceOf(located), QStringLiteral("discord"));
}

void JoinLinkTest::furtherHostsFromTheSetting_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("service");
    QTest::newRow("own jitsi") << "https://jitsi.example.com/TeamSync"
                               << "jitsi";
    QTest::newRow("own jitsi subdomain") << "https://eu.jitsi.example.com/TeamSync"
                                         << "jitsi";
    QTest::newRow("own jitsi front page") << "https://jitsi.example.com/"
                                          << "none";
    QTest::newRow("host that only ends in it") << "https://notjitsi.example.com/TeamSync"
                                               << "none";
    QTest::newRow("bigbluebutton room") << "https://bbb.example.org/rooms/abc-def-ghi/join"
                                        << "bigbluebutton";
    QTest::newRow("bigbluebutton front page") << "https://bbb.example.org/"
                                              << "none";
    QTest::newRow("own zoom host keeps zoom's paths") << "https://video.example.net/j/81234567890"
                                                      << "zoom";
    QTest::newRow("service hosts still count") << "https://meet.jit.si/Public"
                                               << "jitsi";
}

void JoinLinkTest::furtherHostsFromTheSetting() {
    QFETCH(QString, url);
    QFETCH(QString, service);
    const auto parsed = MeetingLinkHosts::parse({QStringLiteral("Jitsi.Example.com=jitsi"),
                                                 QStringLiteral(" bbb.example.org = BigBlueButton "),
                                                 QStringLiteral("video.example.net=zoom")});
    QVERIFY(std::holds_alternative<MeetingLinkHosts>(parsed));
    const MeetingLinkHosts& hosts = std::get<MeetingLinkHosts>(parsed);
    QCOMPARE(serviceOf(JoinLink::fromUrl(QUrl(url), hosts)), service);
    // The same links in an event's notes.
    QCOMPARE(serviceOf(JoinLink::find({std::nullopt, std::nullopt, QStringLiteral("Join: ") + url}, hosts)),
             service);
    // Without the setting, the company's hosts are nobody's.
    if (!url.contains(QLatin1String("jit.si"))) {
        QCOMPARE(serviceOf(JoinLink::fromUrl(QUrl(url))), QStringLiteral("none"));
    }
}

void JoinLinkTest::refusesHostItemsThatDoNotRead_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no service") << QStringList{"jitsi.example.com"} << "'jitsi.example.com' names no service";
    QTest::newRow("unknown service") << QStringList{"a.example.com=jitsi", "b.example.com=skipe"}
                                     << "'skipe' is not a meeting service";
    QTest::newRow("scheme") << QStringList{"https://jitsi.example.com=jitsi"}
                            << "'https://jitsi.example.com' is not a host name";
    QTest::newRow("path") << QStringList{"jitsi.example.com/room=jitsi"}
                          << "'jitsi.example.com/room' is not a host name";
    QTest::newRow("empty host") << QStringList{"=jitsi"} << "'' is not a host name";
    QTest::newRow("wildcard") << QStringList{"*.example.com=jitsi"} << "'*.example.com' is not a host name";
}

void JoinLinkTest::refusesHostItemsThatDoNotRead() {
    QFETCH(QStringList, items);
    QFETCH(QString, problem);
    const auto parsed = MeetingLinkHosts::parse(items);
    QVERIFY(std::holds_alternative<QString>(parsed));
    QVERIFY2(std::get<QString>(parsed).startsWith(problem), qPrintable(std::get<QString>(parsed)));
    // Read leniently, as the tray program reads the setting, the good items still count.
    const MeetingLinkHosts lenient = MeetingLinkHosts::parseLeniently(items);
    QCOMPARE(lenient.hosts().size(), items.size() - 1);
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
