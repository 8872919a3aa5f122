/*
 * Runs the render command and checks the pictures it writes by size and by the colour and opacity
 * of chosen pixels, and its refusals by exit code and message. The tests that draw share one
 * temporary folder and keep apart by file name.
 */
#include "support/WendrelProcess.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

WendrelRun wendrel(const QStringList& arguments) {
    return runWendrel(QStringList{QStringLiteral("render")} + arguments);
}

} // namespace

class RenderCommandTest : public QObject {
    Q_OBJECT
private slots:
    void rejectsBadInputNamingIt_data();
    void rejectsBadInputNamingIt();
    void drawsOneFrameWithTheGivenColourAndIntensity();
    void placesProgressFromSecondsLeftAndLead();
    void writesEveryEffectInBothStages();

private:
    QTemporaryDir folder_;
};

void RenderCommandTest::rejectsBadInputNamingIt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    const QString out = QStringLiteral("--out");
    // No row is meant to get as far as writing this file.
    const QString file = QStringLiteral("/tmp/unused.png");
    QTest::newRow("unknown effect") << QStringList{"sparkles", out, file} << "sparkles";
    QTest::newRow("bad colour") << QStringList{"tint", out, file, "--color", "mauve"} << "mauve";
    // QColor would accept the three-digit form, so the command has to insist on the longer one
    // itself.
    QTest::newRow("short hex colour") << QStringList{"tint", out, file, "--color", "#f80"} << "#f80";
    QTest::newRow("bad size") << QStringList{"tint", out, file, "--size", "1920by1080"} << "1920by1080";
    // Width 0 and height 100, not a hexadecimal number.
    QTest::newRow("zero size") << QStringList{"tint", out, file, "--size", "0x100"} << "0x100";
    QTest::newRow("progress above 1") << QStringList{"tint", out, file, "--progress", "1.5"} << "1.5";
    QTest::newRow("progress not a number") << QStringList{"tint", out, file, "--progress", "half"} << "half";
    // Qt's number parsing accepts nan, so it needs a check of its own.
    QTest::newRow("intensity not a number") << QStringList{"tint", out, file, "--intensity", "nan"} << "nan";
    QTest::newRow("unknown option") << QStringList{"tint", out, file, "--speed", "2"} << "--speed";
    QTest::newRow("missing out") << QStringList{"tint"} << "--out";
    // Both options settle the progress, so giving both is refused. In the next row --lead is
    // refused because it needs --seconds-left beside it.
    QTest::newRow("progress and seconds left")
        << QStringList{"tint", out, file, "--progress", "0.5", "--seconds-left", "30"} << "--seconds-left";
    QTest::newRow("lead alone") << QStringList{"tint", out, file, "--lead", "60"} << "--lead";
    QTest::newRow("all with an effect") << QStringList{"--all", "tint", out, "/tmp"} << "--all";
    QTest::newRow("value missing") << QStringList{"tint", out, file, "--t"} << "--t";
}

void RenderCommandTest::rejectsBadInputNamingIt() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const WendrelRun run = wendrel(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
}

void RenderCommandTest::drawsOneFrameWithTheGivenColourAndIntensity() {
    QVERIFY(folder_.isValid());
    const QString file = folder_.filePath(QStringLiteral("tint.png"));
    const WendrelRun run =
        wendrel({"tint", "--out", file, "--size", "64x32", "--color", "#00FF00", "--intensity", "0.55"});
    QCOMPARE(run.exitCode, 0);
    const QImage image(file);
    QCOMPARE(image.size(), QSize(64, 32));
    const QColor pixel = image.pixelColor(10, 10);
    // pixelColor() gives the colour without the opacity multiplied in, so green stays at 255 even
    // in a faint pixel.
    QCOMPARE(pixel.green(), 255);
    QCOMPARE(pixel.red(), 0);
    // 0.28 × 0.55 = 0.154, about 39 of 255 steps; the tolerance of 0.006 leaves room for a step of
    // rounding.
    QVERIFY(std::abs(pixel.alphaF() - 0.154) < 0.006); // 0.28 at intensity 0.55
}

void RenderCommandTest::placesProgressFromSecondsLeftAndLead() {
    const QString file = folder_.filePath(QStringLiteral("countdown.png"));
    // 150 of 300 seconds left: half way, so the bar reaches the bottom centre.
    const WendrelRun run = wendrel({"countdownBorder", "--out", file, "--size", "400x300", "--seconds-left",
                                    "150", "--lead", "300", "--t", "800000000"});
    QCOMPARE(run.exitCode, 0);
    const QImage image(file);
    // Both points are in the bottom rows, 40 pixels either side of the centre at 200: the bar
    // already covers the right one and has not reached the left one.
    QVERIFY(image.pixelColor(240, 295).alphaF() > 0.9);
    QVERIFY(image.pixelColor(160, 295).alphaF() < 0.2);
}

void RenderCommandTest::writesEveryEffectInBothStages() {
    // The folder does not exist yet, so the command has to create it.
    const QString out = folder_.filePath(QStringLiteral("all"));
    const WendrelRun run = wendrel({"--all", "--out", out, "--size", "160x90"});
    QCOMPARE(run.exitCode, 0);
    const QStringList names = QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // Fourteen effects in two stages. random is left out, as it stands for a choice among the
    // others and has no look of its own.
    QCOMPARE(names.size(), 28);
    QVERIFY(names.contains(QStringLiteral("edgeGlow-warning.png")));
    QVERIFY(names.contains(QStringLiteral("sunrise-critical.png")));
    QVERIFY(!names.contains(QStringLiteral("random-warning.png")));
    // The critical tint is red: the default critical colour.
    const QColor critical =
        QImage(QDir(out).filePath(QStringLiteral("tint-critical.png"))).pixelColor(80, 45);
    QCOMPARE(critical.red(), 255);
    QVERIFY(critical.green() < 70);
}

// With Qt Gui linked this makes a GUI application, so the test itself needs a platform plugin that
// can start.
QTEST_MAIN(RenderCommandTest)
#include "tst_rendercommand.moc"
