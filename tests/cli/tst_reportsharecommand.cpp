// `wendrel report … --image/--html/--caption` and `wendrel snapshot report`, run as a user runs them, with
// the punctuality log in a temporary XDG_DATA_HOME.
#include "support/WendrelProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class ReportShareCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void imageHtmlAndCaptionOfOneReport();
    void snapshotDrawsTheReportCard_data();
    void snapshotDrawsTheReportCard();
    void wrongArgumentsAreNamed_data();
    void wrongArgumentsAreNamed();

private:
    WendrelRun run(const QStringList& arguments);
    QString file(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

void ReportShareCommandTest::initTestCase() {
    QVERIFY(dir_.isValid());
    QDir().mkpath(file(QStringLiteral("Wendrel")));
    QFile log(file(QStringLiteral("Wendrel/punctuality.csv")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    // Week of Monday 2 March 2026: five of eight on time.
    log.write("key,title,start,joined_at,delay_seconds\n"
              "a,A,2026-03-02T08:00:00Z,2026-03-02T08:00:10Z,10\n"
              "b,B,2026-03-02T10:00:00Z,2026-03-02T10:00:10Z,10\n"
              "c,C,2026-03-03T08:00:00Z,2026-03-03T08:00:10Z,10\n"
              "d,D,2026-03-04T08:00:00Z,2026-03-04T08:00:10Z,10\n"
              "e,E,2026-03-05T08:00:00Z,2026-03-05T08:00:10Z,10\n"
              "f,F,2026-03-05T10:00:00Z,2026-03-05T10:03:00Z,180\n"
              "g,G,2026-03-06T08:00:00Z,,\n"
              "h,H,2026-03-06T10:00:00Z,,\n");
}

WendrelRun ReportShareCommandTest::run(const QStringList& arguments) {
    QProcessEnvironment environment;
    environment.insert("XDG_DATA_HOME", dir_.path());
    environment.insert("TZ", "Europe/Berlin");
    environment.insert("LC_ALL", "C.UTF-8");
    return runWendrel(arguments, environment, {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")});
}

void ReportShareCommandTest::imageHtmlAndCaptionOfOneReport() {
    const WendrelRun result = run({"report", "week", "--at", "2026-03-06T12:00:00Z", "--image",
                                   file("week.png"), "--html", file("week.html"), "--caption"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(
        QString::fromUtf8(result.out),
        QStringLiteral("I joined 5 of 8 meetings on time this week (63%). Tracked with Wendrel, the meeting "
                       "siren for your computer: https://wendrel.app/download\n"));

    QFile png(file("week.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray pngBytes = png.readAll();
    QImage image;
    QVERIFY(image.loadFromData(pngBytes, "PNG"));
    QCOMPARE(image.width(), 800);

    QFile html(file("week.html"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(html.readAll());
    const QRegularExpressionMatch embedded =
        QRegularExpression(QStringLiteral("base64,([^\"]*)\"")).match(document);
    QVERIFY(embedded.hasMatch());
    // The document's picture is the very file --image wrote.
    QCOMPARE(QByteArray::fromBase64(embedded.captured(1).toLatin1()), pngBytes);
    QVERIFY(document.contains(QStringLiteral("<p>I joined <b>5 of 8</b> meetings on time (63%).</p>")));
    QVERIFY(document.endsWith(QStringLiteral("</body></html>")));
}

void ReportShareCommandTest::snapshotDrawsTheReportCard_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("at");
    QTest::newRow("week with meetings") << "week"
                                        << "2026-03-06T12:00:00Z";
    QTest::newRow("day without meetings") << "day"
                                          << "2026-03-08T12:00:00Z";
}

void ReportShareCommandTest::snapshotDrawsTheReportCard() {
    QFETCH(QString, period);
    QFETCH(QString, at);
    const QString out = file(period + QStringLiteral("-card.png"));
    const WendrelRun result =
        run({"snapshot", "report", period, "--at", at, "--theme", "dark", "--out", out});
    QCOMPARE(result.exitCode, 0);
    QImage image;
    QVERIFY(image.load(out));
    QCOMPARE(image.width(), 340);
    QVERIFY(image.height() > 150);
}

void ReportShareCommandTest::wrongArgumentsAreNamed_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("json and image") << QStringList{"report", "week", "--json", "--image", "x.png"}
                                    << "--json";
    QTest::newRow("empty html name") << QStringList{"report", "day", "--html="} << "--html";
    QTest::newRow("snapshot without period")
        << QStringList{"snapshot", "report", "--out", "x.png"} << "day or week";
    QTest::newRow("snapshot of a month")
        << QStringList{"snapshot", "report", "month", "--out", "x.png"} << "month";
}

void ReportShareCommandTest::wrongArgumentsAreNamed() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const WendrelRun result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(QString::fromUtf8(result.err).contains(named), result.err.constData());
}

QTEST_GUILESS_MAIN(ReportShareCommandTest)
#include "tst_reportsharecommand.moc"
