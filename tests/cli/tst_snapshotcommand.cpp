#include "support/WendrelProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

WendrelRun wendrel(const QStringList& arguments) {
    return runWendrel(QStringList{QStringLiteral("snapshot")} + arguments);
}

// Pixels close to Zoom's blue (the alert's join button).
int zoomBluePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.red() < 40 && color.green() > 70 && color.green() < 115 && color.blue() > 230) {
                ++count;
            }
        }
    }
    return count;
}

// One meeting at 13:00 UTC on 2 March 2026, far from the moment the panel is drawn at.
const QByteArray laterMeeting = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:later@wendrel.test\r\nDTSTAMP:20260301T000000Z\r\n"
                                "DTSTART:20260302T130000Z\r\nDTEND:20260302T133000Z\r\nSUMMARY:Retro\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";

} // namespace

class SnapshotCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void picturesAreTheViewsPointSizeTimesTheScale_data();
    void picturesAreTheViewsPointSizeTimesTheScale();
    void panelShowsTheAlertOfTheMoment();
    void rejectsBadInputNamingIt_data();
    void rejectsBadInputNamingIt();

private:
    QTemporaryDir folder_;
};

void SnapshotCommandTest::initTestCase() {
    QVERIFY(folder_.isValid());
    QFile calendar(folder_.filePath(QStringLiteral("later.ics")));
    QVERIFY(calendar.open(QIODevice::WriteOnly));
    calendar.write(laterMeeting);
}

void SnapshotCommandTest::picturesAreTheViewsPointSizeTimesTheScale_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height"); // 0: as high as the content, checked against the width only
    QTest::newRow("beacon") << QStringList{"beacon", "--color", "yellow", "--angle", "30"} << 28 << 20;
    QTest::newRow("beacon at 3x, dark")
        << QStringList{"beacon", "--color", "red", "--scale", "3", "--theme", "dark"} << 84 << 60;
    QTest::newRow("idle symbol") << QStringList{"beacon", "--scale", "2"} << 40 << 40;
    QTest::newRow("panel") << QStringList{"panel", "--demo", "--at", "2026-03-02T09:58:00Z"} << 340 << 0;
    QTest::newRow("panel at 2x, dark")
        << QStringList{"panel", "--demo", "--at", "2026-03-02T09:58:00Z", "--scale", "2", "--theme", "dark"}
        << 680 << 0;
    QTest::newRow("onboarding") << QStringList{"onboarding", "calendar-declined"} << 520 << 560;
    QTest::newRow("onboarding at 2x, dark")
        << QStringList{"onboarding", "accessibility-on", "--scale", "2", "--theme", "dark"} << 1040 << 1120;
    QTest::newRow("editor at 2x, dark")
        << QStringList{"editor", "--demo", "--scale", "2", "--theme", "dark"} << 1720 << 1200;
}

void SnapshotCommandTest::picturesAreTheViewsPointSizeTimesTheScale() {
    QFETCH(QStringList, arguments);
    QFETCH(int, width);
    QFETCH(int, height);
    const QString out = folder_.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    const WendrelRun run = wendrel(arguments + QStringList{QStringLiteral("--out"), out});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QImage image(out);
    QCOMPARE(image.width(), width);
    if (height > 0) {
        QCOMPARE(image.height(), height);
    } else {
        QVERIFY2(image.height() > 100 && image.height() < 2000, qPrintable(QString::number(image.height())));
    }
}

// Two minutes before the demo's Zoom meeting the panel shows the warning with its join button; with only
// a meeting hours away it shows the idle view, whose rows make it taller than the alert.
void SnapshotCommandTest::panelShowsTheAlertOfTheMoment() {
    const QString warning = folder_.filePath(QStringLiteral("warning.png"));
    const QString idle = folder_.filePath(QStringLiteral("idle.png"));
    const QString at = QStringLiteral("2026-03-02T09:58:00Z");
    WendrelRun run = wendrel({"panel", "--demo", "--at", at, "--out", warning});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    run = wendrel(
        {"panel", "--calendar", folder_.filePath(QStringLiteral("later.ics")), "--at", at, "--out", idle});
    QVERIFY2(run.exitCode == 0, run.err.constData());

    const QImage alert(warning);
    const QImage quiet(idle);
    QVERIFY(zoomBluePixels(alert) > 200);
    QCOMPARE(zoomBluePixels(quiet), 0);
    QVERIFY(quiet.height() > alert.height());
}

void SnapshotCommandTest::rejectsBadInputNamingIt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    const QString out = QStringLiteral("--out");
    const QString file = QStringLiteral("/tmp/unused.png");
    QTest::newRow("unknown view") << QStringList{"window", out, file} << "window";
    QTest::newRow("no --out") << QStringList{"beacon"} << "--out";
    QTest::newRow("unknown colour") << QStringList{"beacon", out, file, "--color", "mauve"} << "mauve";
    QTest::newRow("angle without colour") << QStringList{"beacon", out, file, "--angle", "30"} << "--color";
    QTest::newRow("angle not a number")
        << QStringList{"beacon", out, file, "--color", "red", "--angle", "x"} << "x";
    QTest::newRow("zero scale") << QStringList{"beacon", out, file, "--scale", "0"} << "0";
    QTest::newRow("scale too large") << QStringList{"panel", out, file, "--demo", "--scale", "50"} << "50";
    QTest::newRow("unknown theme") << QStringList{"panel", out, file, "--demo", "--theme", "sepia"}
                                   << "sepia";
    QTest::newRow("demo and calendar")
        << QStringList{"panel", out, file, "--demo", "--calendar", "a.ics"} << "--calendar";
    QTest::newRow("colour for the panel")
        << QStringList{"panel", out, file, "--demo", "--color", "red"} << "--color";
    QTest::newRow("bad time") << QStringList{"panel", out, file, "--demo", "--at", "soon"} << "soon";
    QTest::newRow("onboarding without its state") << QStringList{"onboarding", out, file} << "STATE";
    QTest::newRow("unknown onboarding state") << QStringList{"onboarding", "welcome", out, file} << "welcome";
    QTest::newRow("onboarding over a calendar")
        << QStringList{"onboarding", "calendar", out, file, "--demo"} << "--demo";
    QTest::newRow("editor at a time")
        << QStringList{"editor", out, file, "--demo", "--at", "2026-03-02T09:58:00Z"} << "--at";
    QTest::newRow("colour for the editor") << QStringList{"editor", out, file, "--color", "red"} << "editor";
    QTest::newRow("a state for the panel")
        << QStringList{"panel", "calendar", out, file, "--demo"} << "calendar";
}

void SnapshotCommandTest::rejectsBadInputNamingIt() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const WendrelRun run = wendrel(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith("wendrel snapshot: "), run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/unused.png")));
}

QTEST_MAIN(SnapshotCommandTest)
#include "tst_snapshotcommand.moc"
