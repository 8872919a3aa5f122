// The words and documents a report is shared with: the legend's texts, the caption, the HTML document, the
// rich text and the clipboard items.
#include "ReportFixtures.h"
#include "fakes/RecordingSystemServices.h"
#include "punctuality/ReportImage.h"
#include "punctuality/ReportTexts.h"
#include "punctuality/WendrelLinks.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace ReportFixtures;

namespace {

// A plain opaque picture stands in for the rendered card, since the documents depend only on its
// bytes and its size.
QImage card(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(255, 247, 237));
    return image;
}

} // namespace

// These tests need no window: texts and documents are plain functions of a report, a moment and a
// picture, and the clipboard is a recorder. The expected strings are written out in full, so a
// changed word in a shared text has to be changed here too.
class ReportTextsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void durationsAreShort_data();
    void durationsAreShort();
    void percentRoundsHalfAwayFromZero_data();
    void percentRoundsHalfAwayFromZero();
    void legendAndFootnoteTexts();
    void captionNamesThePeriod_data();
    void captionNamesThePeriod();
    void htmlIsTheDocumentExactly();
    void htmlWithoutPictureKeepsItsShape();
    void richTextEmbedsThePictureFourHundredPointsWide();
    void clipboardItemsForChatAndForMail();
    void downloadLinkIsShownWithoutScheme();
};

void ReportTextsTest::initTestCase() {
    // Fixed before a report is built, because period starts and labels such as "yesterday" depend
    // on the local zone.
    qputenv("TZ", "Europe/Berlin");
}

void ReportTextsTest::durationsAreShort_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole minutes") << 120.0 << "2 min";
    QTest::newRow("minutes and seconds") << 90.0 << "1m 30s";
    // 150.9 seconds are 2 * 60 + 30.9, and the fraction is cut off: rounding would give 31
    // seconds.
    QTest::newRow("fraction truncated") << 150.9 << "2m 30s";
    QTest::newRow("seconds only") << 45.0 << "45s";
    // Minutes are the largest unit, so an hour is not written as one.
    QTest::newRow("one hour") << 3600.0 << "60 min";
}

void ReportTextsTest::durationsAreShort() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(ReportTexts::duration(seconds), text);
}

void ReportTextsTest::percentRoundsHalfAwayFromZero_data() {
    QTest::addColumn<int>("onTime");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    // 62.5 and 12.5 are exact in binary, so these rows really test the half. Rounding halves to
    // the even number would give 62 and 12.
    QTest::newRow("5 of 8 is 62.5") << 5 << 8 << 63;
    QTest::newRow("1 of 8 is 12.5") << 1 << 8 << 13;
    QTest::newRow("2 of 3") << 2 << 3 << 67;
    QTest::newRow("1 of 3") << 1 << 3 << 33;
    QTest::newRow("all") << 4 << 4 << 100;
    // No meetings must give 0 percent and not a division by zero.
    QTest::newRow("no meetings") << 0 << 0 << 0;
}

void ReportTextsTest::percentRoundsHalfAwayFromZero() {
    QFETCH(int, onTime);
    QFETCH(int, total);
    QFETCH(int, percent);
    PunctualityStats stats;
    stats.total = total;
    stats.onTime = onTime;
    // Whatever was not on time is booked as not joined, so the counts add up to the total as they
    // do in a real report.
    stats.notJoined = total - onTime;
    QCOMPARE(ReportTexts::onTimePercent(stats), percent);
}

void ReportTextsTest::legendAndFootnoteTexts() {
    const PunctualityReport one = report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {late(0, 90)});
    QCOMPARE(ReportTexts::lateTitle(one.stats), QStringLiteral("Late \u00b7 avg 1m 30s"));
    QCOMPARE(ReportTexts::footnote(one.stats),
             QStringLiteral("On time = joined by 1 min past the start \u00b7 1 meetings"));
    const PunctualityReport punctual = report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {onTime()});
    // Without a late meeting there is no average to name, so the title stays bare.
    QCOMPARE(ReportTexts::lateTitle(punctual.stats), QStringLiteral("Late"));

    QCOMPARE(ReportTexts::noMeetings(ReportPeriod::week),
             QStringLiteral("No meetings tracked for this week. Wendrel records them as you join."));
    QCOMPARE(ReportTexts::noMeetings(ReportPeriod::day),
             QStringLiteral("No meetings tracked for this day. Wendrel records them as you join."));
    QCOMPARE(ReportTexts::dismissTitle(report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {}, true)),
             QStringLiteral("Got it"));
    // The report differs from the one above in its missing trailing true, and that flag alone
    // picks the button's word; having meetings or not plays no part.
    QCOMPARE(ReportTexts::dismissTitle(one), QStringLiteral("Close"));
    // The file name carries the period's label as seen from the given moment, so the same report
    // gets another name when it is saved in a later week.
    QCOMPARE(ReportTexts::imageFileName(report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), {}),
                                        at("2026-03-05T12:00:00Z")),
             QStringLiteral("Punctuality This week.png"));
}

void ReportTextsTest::captionNamesThePeriod_data() {
    QTest::addColumn<PunctualityReport>("report");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("caption");
    // The closing sentence is the same for every period, with or without meetings, so the rows
    // differ only in what comes before it.
    const QString credit = QStringLiteral(
        "Tracked with Wendrel, the meeting siren for your computer: https://wendrel.app/download");
    // Five on time, one late and two missed: 5 / 8 = 62.5, shown as 63 percent. Late and missed
    // meetings both count against the share.
    const QList<Meeting> fiveOfEight{onTime(0), onTime(0), onTime(1), onTime(2),
                                     onTime(3), late(1),   missed(2), missed(4)};
    QTest::newRow("this week") << report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), fiveOfEight)
                               << "2026-03-05T12:00:00Z"
                               << "I joined 5 of 8 meetings on time this week (63%). " + credit;
    QTest::newRow("an earlier week still says this week")
        << report(ReportPeriod::week, at("2026-02-18T12:00:00Z"), fiveOfEight) << "2026-03-05T12:00:00Z"
        << "I joined 5 of 8 meetings on time this week (63%). " + credit;
    QTest::newRow("yesterday in lower case")
        << report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {onTime(), late()}) << "2026-03-05T08:00:00Z"
        << "I joined 1 of 2 meetings on time yesterday (50%). " + credit;
    QTest::newRow("an older day by its date")
        << report(ReportPeriod::day, at("2026-03-02T12:00:00Z"), {onTime(), onTime(), missed()})
        << "2026-03-05T08:00:00Z"
        << "I joined 2 of 3 meetings on time %1 (67%). " + credit;
    QTest::newRow("no meetings today")
        << report(ReportPeriod::day, at("2026-03-05T07:00:00Z"), {}) << "2026-03-05T08:00:00Z"
        << "I joined 0 of 0 meetings on time today (0%). " + credit;
}

void ReportTextsTest::captionNamesThePeriod() {
    QFETCH(PunctualityReport, report);
    QFETCH(QString, now);
    QFETCH(QString, caption);
    // The moment travels through the table as text and becomes an Instant here, so that a row
    // shows it in readable form.
    const Instant instant = at(now.toLatin1().constData());
    if (caption.contains(QLatin1String("%1"))) {
        // A day before yesterday goes by its localized date, in lower case.
        const QString label = report.periodLabel(instant);
        // 2 March 2026 is a Monday. Only the start of the label is pinned, as the rest follows the
        // locale's way of writing a date.
        QVERIFY2(label.startsWith(QLatin1String("Monday")), qPrintable(label));
        // arg() replaces a percent sign followed by a digit, so the "67%)" later in the same text
        // is left alone.
        caption = caption.arg(label.toLower());
    }
    QCOMPARE(ReportImage::caption(report, instant), caption);
}

void ReportTextsTest::htmlIsTheDocumentExactly() {
    const PunctualityReport week =
        report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), {onTime(0), onTime(1), late(1), missed(2)});
    // The length is given because these are bytes and not text: eight of PNG signature and five
    // letters make 13. It need not be a real picture, as html() only encodes what it is handed.
    const QByteArray png("\x89PNG\r\n\x1a\nfixed", 13);
    // Neighbouring literals join into one string, so only the written \n are line breaks; the alt
    // text spans several literals but stays on one line.
    const QString expected = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Punctuality report</title></head>\n"
        "<body style=\"font-family:system-ui,Helvetica,Arial,sans-serif;margin:24px;color:#222\">\n"
        "<img src=\"data:image/png;base64,iVBORw0KGgpmaXhlZA==\" width=\"400\" alt=\"Punctuality report: 2 "
        "of 4 "
        "meetings on time\" style=\"border-radius:16px\">\n"
        "<p>I joined <b>2 of 4</b> meetings on time (50%).</p>\n"
        "<p>Tracked with <a href=\"https://wendrel.app/download\" style=\"color:#f08c00\">Wendrel</a>, the "
        "meeting siren for your computer. <a href=\"https://wendrel.app/download\">Download it "
        "here</a>.</p>\n"
        "</body></html>");
    const QString html = ReportImage::html(png, week);
    QCOMPARE(html, expected);
    QCOMPARE(html.count(QStringLiteral("<img ")), 1);
    QCOMPARE(html.count(QStringLiteral("<a href=\"https://wendrel.app/download\"")), 2);
    // The document ends with its closing tag, and a newline added after it would change what is
    // pasted.
    QVERIFY(!html.endsWith(QLatin1Char('\n')));
}

void ReportTextsTest::htmlWithoutPictureKeepsItsShape() {
    const PunctualityReport day = report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {onTime()});
    // A null image encodes to no bytes. The document then keeps its img element with empty data,
    // so the alternative text still tells the result.
    const QString html = ReportImage::html(ReportImage::png(QImage()), day);
    QVERIFY(
        html.contains(QStringLiteral("<img src=\"data:image/png;base64,\" width=\"400\" alt=\"Punctuality "
                                     "report: 1 of 1 meetings on time\"")));
    QVERIFY(html.contains(QStringLiteral("<p>I joined <b>1 of 1</b> meetings on time (100%).</p>")));
}

void ReportTextsTest::richTextEmbedsThePictureFourHundredPointsWide() {
    const QImage picture = card(800, 500);
    const QByteArray png = ReportImage::png(picture);
    QVERIFY(!png.isEmpty());
    // Takes the size in pixels next to the bytes, so the rich text can state it without decoding
    // the PNG. The height follows from 8000 * 500 / 800 = 5000 twips.
    const QByteArray rtf = ReportImage::rtf(png, picture.size());
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.endsWith("}"));
    // 400 points wide in twips, and as high as the picture's proportions make it: 250 points.
    QVERIFY(rtf.contains("\\pngblip\\picw800\\pich500\\picwgoal8000\\pichgoal5000"));
    // The picture is written as one unbroken run of lower-case hex digits; wrapping the lines
    // would break this search and the one in the clipboard test.
    QVERIFY(rtf.contains(png.toHex()));
    const qsizetype pictureEnd = rtf.indexOf(png.toHex()) + png.toHex().size();
    const qsizetype credit = rtf.indexOf("Tracked with ");
    // An offset past the picture's last digit puts the credit line below it.
    QVERIFY(credit > pictureEnd);
    // RTF counts font sizes in half points, so 26 means 13 points.
    QVERIFY(rtf.contains("\\fs26 Tracked with "));
    QVERIFY(
        rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"https://wendrel.app/download\"}}{\\fldrslt{Wendrel}}}"
                     ", the meeting siren for your computer."));

    // Without a picture the credit line stands alone.
    const QByteArray alone = ReportImage::rtf({}, QSize());
    // The picture group is left out as a whole, since one without data would be a broken picture
    // in the mail.
    QVERIFY(!alone.contains("\\pict"));
    QVERIFY(alone.contains("Tracked with "));
}

void ReportTextsTest::clipboardItemsForChatAndForMail() {
    const PunctualityReport week =
        report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), {onTime(0), late(1), missed(2)});
    const Instant now = at("2026-03-05T12:00:00Z");
    const QImage picture = card(800, 600);
    RecordingSystemServices services;

    ReportImage::copy(picture, services);
    QCOMPARE(services.clipboardWrites.size(), 1);
    // Copied now, because the next copy replaces what the recorder holds.
    const ClipboardItem forChat = services.clipboard;
    QImage pasted;
    QVERIFY(pasted.loadFromData(forChat.png, "PNG"));
    QCOMPARE(pasted.size(), QSize(800, 600));
    QVERIFY(forChat.rtf.isEmpty());
    // html and plainText are optional, and for chat they are absent and not merely empty, so the
    // picture is the only thing a program can paste.
    QVERIFY(!forChat.html);
    QVERIFY(!forChat.plainText);

    ReportImage::copyRich(picture, week, now, services);
    QCOMPARE(services.clipboardWrites.size(), 2);
    const ClipboardItem forMail = services.clipboard;
    // The mail item offers no separate PNG; its picture travels inside the rich text and the HTML.
    QVERIFY(forMail.png.isEmpty());
    const QByteArray png = ReportImage::png(picture);
    QVERIFY(forMail.rtf.contains(png.toHex()));
    QCOMPARE(forMail.html, ReportImage::html(png, week));
    QCOMPARE(forMail.plainText, ReportImage::caption(week, now));
}

void ReportTextsTest::downloadLinkIsShownWithoutScheme() {
    QCOMPARE(WendrelLinks::displayDownload(), QStringLiteral("wendrel.app/download"));
    // A mail address has no web scheme to strip, so it comes back whole.
    QCOMPARE(WendrelLinks::displayed(QUrl(QStringLiteral("mailto:hello@example.com"))),
             QStringLiteral("mailto:hello@example.com"));
}

// No GUI application is started: QImage encodes and decodes without one, and nothing here touches
// a real clipboard.
QTEST_GUILESS_MAIN(ReportTextsTest)
#include "tst_reporttexts.moc"
