/*
 * Checks the two example effects and the AI prompt without a web engine. An effect's source is
 * written to a temporary file and run under Node.js by a recording runner, which gets the frame
 * states as JSON and prints a report of what was drawn or which scene was built. The drawing tests
 * then compare this report with geometry and colours worked out by hand. A run that fails comes
 * back as an empty object, so the tests check first that the report has content.
 */
#include "customeffects/CustomEffect.h"
#include "customeffects/EffectExamples.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

struct Frame {
    double t = 1000.5;
    double dt = 1.0 / 60.0;
    bool critical = false;
    double progress = 0.5;
    double intensity = 1.0;
    int width = 1440;
    int height = 900;
    int r = 255, g = 149, b = 0; // the warning orange
};

QJsonArray framesJson(const QList<Frame>& frames) {
    QJsonArray array;
    for (const Frame& frame : frames) {
        // JSON carries the colour's three numbers but no functions, so rgba(a), which scripts
        // call, has to come from the runner.
        array.append(QJsonObject{{"t", frame.t},
                                 {"dt", frame.dt},
                                 {"critical", frame.critical},
                                 {"progress", frame.progress},
                                 {"intensity", frame.intensity},
                                 {"width", frame.width},
                                 {"height", frame.height},
                                 {"color", QJsonObject{{"r", frame.r}, {"g", frame.g}, {"b", frame.b}}}});
    }
    return array;
}

QString nodeProgram() {
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // Some Linux distributions install Node.js as nodejs. The result is empty if neither name is
    // found, which initTestCase turns into a skip.
    return node.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nodejs")) : node;
}

// Runs the script under Node.js with the recording runner and returns its report.
QJsonObject runScript(const QString& source, const QList<Frame>& frames, const QString& threeJs = {}) {
    // Removed with its contents when the function returns, so the process has to end before that.
    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("effect.js"));
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(source.toUtf8());
    file.close();

    QStringList arguments{
        QStringLiteral(WENDREL_EXAMPLE_RUNNER), scriptPath,
        QString::fromUtf8(QJsonDocument(framesJson(frames)).toJson(QJsonDocument::Compact))};
    if (!threeJs.isEmpty()) {
        arguments.append(threeJs);
    }
    QProcess process;
    process.start(nodeProgram(), arguments);
    // Also false if the program could not be started. After a kill, the second wait lets the
    // process end before its folder is deleted.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        qWarning("the effect runner did not finish within 30 seconds");
        return {};
    }
    if (process.exitCode() != 0) {
        qWarning("the effect runner failed: %s", process.readAllStandardError().constData());
        return {};
    }
    // Output that is not JSON gives a null document and so an empty object, like the other
    // failures.
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// "rgba(r, g, b, a)" → {r, g, b, a}; empty when the text has another shape.
QList<double> rgba(const QString& style) {
    static const QRegularExpression pattern(
        QStringLiteral("^rgba\\((\\d+), (\\d+), (\\d+), ([0-9.e-]+)\\)$"));
    const auto match = pattern.match(style);
    if (!match.hasMatch()) {
        // Callers read the alpha with value(3), which gives 0 for an empty list, so a wrong shape
        // fails a comparison instead of reading past the end.
        return {};
    }
    return {match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
            match.captured(4).toDouble()};
}

// Products such as 0.75 · 0.55 are not exact in binary, so they are compared with a small absolute
// tolerance.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

// Gives an empty list if the value is not an array, and 0 for an item that is not a number.
QList<double> numbers(const QJsonValue& value) {
    QList<double> result;
    for (const QJsonValue& item : value.toArray()) {
        result.append(item.toDouble());
    }
    return result;
}

} // namespace

class EffectExamplesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void examplesAreNamedScripts_data();
    void examplesAreNamedScripts();
    void hazardTapeDrawsBothBands_data();
    void hazardTapeDrawsBothBands();
    void hazardTapeReadsOnlyItsStateFields();
    void sirenBuildsSceneAndFollowsState();
    void promptTeachesTheContractAndEndsWithTheExample();
};

void EffectExamplesTest::initTestCase() {
    // A skip in initTestCase skips the whole class, including the tests that need no Node.js.
    if (nodeProgram().isEmpty()) {
        QSKIP("Node.js is not installed (scripts/setup installs it)");
    }
}

void EffectExamplesTest::examplesAreNamedScripts_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::newRow("hazard tape") << EffectExamples::hazardTape() << "Hazard tape (script)"
                                 << "2d";
    QTest::newRow("siren") << EffectExamples::siren3D() << "3D siren"
                           << "three";
}

void EffectExamplesTest::examplesAreNamedScripts() {
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QVERIFY(source.startsWith(QStringLiteral("// Wendrel effect: ")));
    QVERIFY(source.contains(QStringLiteral("Wendrel.register")));
    // The id holds neither name nor mode, so both have to be read from the source text.
    const CustomEffect effect = CustomEffect::fromSource(QStringLiteral("example"), source);
    QCOMPARE(effect.name, name);
    QCOMPARE(effect.mode, mode);
}

void EffectExamplesTest::hazardTapeDrawsBothBands_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("intensity");
    QTest::addColumn<double>("band");
    QTest::addColumn<double>("backing");
    QTest::addColumn<double>("topFirstX");    // offset − 68 − band, offset = (speed · t) mod 68
    QTest::addColumn<double>("bottomFirstX"); // −offset − 68 − band

    // t = 1000.5: 45 · t mod 68 = 6.5; 90 · t mod 68 = 13.
    QTest::newRow("warning") << false << 1.0 << 30.0 << 0.0 << -91.5 << -104.5;
    // The critical offset is 13 and the band 44: 13 - 68 - 44 = -99 at the top and -13 - 68 - 44 =
    // -125 at the bottom, on white instead of black.
    QTest::newRow("critical") << true << 1.0 << 44.0 << 255.0 << -99.0 << -125.0;
    // Only the intensity differs from the warning row: the geometry stays and the alphas shrink,
    // to 0.75 · 0.55 = 0.4125 for the backing.
    QTest::newRow("wrap-up") << false << 0.55 << 30.0 << 0.0 << -91.5 << -104.5;
}

void EffectExamplesTest::hazardTapeDrawsBothBands() {
    QFETCH(bool, critical);
    QFETCH(double, intensity);
    QFETCH(double, band);
    QFETCH(double, backing);
    QFETCH(double, topFirstX);
    QFETCH(double, bottomFirstX);
    Frame frame;
    frame.critical = critical;
    frame.intensity = intensity;
    if (critical) {
        frame.r = 255, frame.g = 59, frame.b = 48;
    }
    const QJsonObject report = runScript(EffectExamples::hazardTape(), {frame});
    QVERIFY(report.value("registered").toBool());
    const QJsonObject drawn = report.value("frames").toArray().at(0).toObject();
    QVERIFY(drawn.value("balanced").toBool());

    const QJsonArray rects = drawn.value("rects").toArray();
    const QJsonArray fills = drawn.value("fills").toArray();
    QCOMPARE(rects.size(), 2);
    QCOMPARE(fills.size(), 2);
    const double w = frame.width;
    // Index 0 is the top band and 1 the bottom one, which starts at 900 - 30 = 870 in a warning.
    const double tops[] = {0.0, frame.height - band};
    const double firstX[] = {topFirstX, bottomFirstX};
    for (int i = 0; i < 2; ++i) {
        const QList<double> bandRect{0.0, tops[i], w, band};
        QCOMPARE(numbers(rects.at(i).toObject().value("rect")), bandRect);
        QCOMPARE(rgba(rects.at(i).toObject().value("style").toString()).mid(0, 3),
                 (QList<double>{backing, backing, backing}));
        QVERIFY(near(rgba(rects.at(i).toObject().value("style").toString()).value(3), 0.75 * intensity));

        const QJsonObject fill = fills.at(i).toObject();
        QCOMPARE(numbers(fill.value("clip")), bandRect);
        const QList<double> stripeColour = rgba(fill.value("style").toString());
        QCOMPARE(stripeColour.mid(0, 3), (QList<double>{double(frame.r), double(frame.g), double(frame.b)}));
        QVERIFY(near(stripeColour.value(3), 0.9 * intensity));

        const QJsonArray quads = fill.value("quads").toArray();
        QVERIFY(!quads.isEmpty());
        for (int q = 0; q < quads.size(); ++q) {
            // Stripes are 34 wide and repeat every 68. Each leans right by the band's height,
            // which makes 45 degrees: the first one at the top of a warning runs from (-91.5, 30)
            // to (-61.5, 0). The corners are multiples of 0.5, which doubles hold exactly, so
            // plain equality works.
            const double x = firstX[i] + 68.0 * q;
            const double y0 = tops[i];
            QJsonArray expected{QJsonArray{x, y0 + band}, QJsonArray{x + band, y0},
                                QJsonArray{x + band + 34, y0}, QJsonArray{x + 34, y0 + band}};
            QCOMPARE(quads.at(q).toArray(), expected);
        }
        // Stripes run until the last one starts past the right edge plus one band.
        const double lastX = firstX[i] + 68.0 * (quads.size() - 1);
        // In a warning the top has 23 stripes: the last starts at 1404.5, below 1440 + 30 = 1470,
        // and the next would start at 1472.5.
        QVERIFY(lastX < w + band);
        QVERIFY(lastX + 68.0 >= w + band);
    }
}

void EffectExamplesTest::hazardTapeReadsOnlyItsStateFields() {
    Frame critical;
    critical.critical = true;
    // One warning and one critical frame run both cases, so fields read in just one of them are
    // recorded too.
    const QJsonObject report = runScript(EffectExamples::hazardTape(), {Frame{}, critical});
    const QStringList allowed{"t", "critical", "width", "height", "intensity", "color", "color.rgba"};
    const QJsonArray read = report.value("fieldsRead").toArray();
    // An empty list would pass the loop below unseen, for instance after a failed run.
    QVERIFY(!read.isEmpty());
    for (const QJsonValue& field : read) {
        QVERIFY2(allowed.contains(field.toString()), qPrintable(field.toString()));
    }
}

void EffectExamplesTest::sirenBuildsSceneAndFollowsState() {
    const QString threeJs = QStringLiteral(WENDREL_THREE_JS);
    if (!QFileInfo::exists(threeJs)) {
        QSKIP("three.js is not installed (run npm ci or scripts/setup)");
    }
    Frame start;
    start.dt = 0;
    Frame next;
    next.dt = 0.05;
    Frame critical;
    critical.dt = 0.05;
    critical.critical = true;
    // A warning at progress 1 would turn by 2 + 4 = 6 radians per second, so the 7 expected below
    // shows that critical has its own speed.
    critical.progress = 1;
    critical.width = 1000;
    critical.height = 1000;
    critical.r = 255, critical.g = 59, critical.b = 48;
    // All three frames go to one run, so the beam angle adds up: 0, then 0.2, then 0.2 + 7 · 0.05
    // = 0.55.
    const QJsonObject report = runScript(EffectExamples::siren3D(), {start, next, critical}, threeJs);
    QCOMPARE(report.value("mode").toString(), QStringLiteral("three"));
    QCOMPARE(report.value("fps").toInt(), 60);

    struct Expected {
        double aspect, scale, beamAngle, opacityBase;
        // Colour as 0xRRGGBB: 0xff9500 is 255, 149, 0 and 0xff3b30 is 255, 59, 48.
        quint32 colour;
    };
    const Expected expected[] = {
        {1.6, 0.775, 0.0, 0.16, 0xff9500},
        {1.6, 0.775, 0.2, 0.16, 0xff9500}, // 2 + 4 · 0.5 = 4 radians per second, for 0.05 s
        {1.0, 1.15, 0.55, 0.34, 0xff3b30}, // then 7 radians per second when critical
    };
    const QJsonArray frames = report.value("frames").toArray();
    QCOMPARE(frames.size(), 3);
    // Half of the 30 degree view angle at a distance of 16 gives tan(15°) · 16 ≈ 4.287, the upper
    // edge of the view at z = 0. The siren sits 1.6 below it, whatever the aspect.
    const double topOfView = std::tan(15.0 * M_PI / 180.0) * 16.0;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject frame = frames.at(i).toObject();
        QCOMPARE(frame.value("renders").toInt(), 1);
        const QJsonObject scene = frame.value("scene").toObject();
        const QJsonObject camera = scene.value("camera").toObject();
        QCOMPARE(camera.value("fov").toDouble(), 30.0);
        QCOMPARE(camera.value("near").toDouble(), 0.1);
        QCOMPARE(camera.value("far").toDouble(), 100.0);
        QCOMPARE(numbers(camera.value("position")), (QList<double>{0, 0, 16}));
        QVERIFY(near(camera.value("aspect").toDouble(), expected[i].aspect));

        const QJsonObject siren = scene.value("siren").toObject();
        QVERIFY(std::abs(siren.value("y").toDouble() - (topOfView - 1.6)) < 1e-6);
        QVERIFY(near(numbers(siren.value("scale")).value(0), expected[i].scale));

        int cones = 0, glass = 0, metal = 0;
        QList<double> coneX;
        for (const QJsonValue& value : scene.value("meshes").toArray()) {
            const QJsonObject mesh = value.toObject();
            const QJsonObject parameters = mesh.value("parameters").toObject();
            // Cones are sorted out first, so a transparent beam is not counted as glass.
            if (mesh.value("geometry").toString() == QLatin1String("ConeGeometry")) {
                ++cones;
                QCOMPARE(parameters.value("radius").toDouble(), 2.6);
                QCOMPARE(parameters.value("height").toDouble(), 16.0);
                QVERIFY(parameters.value("openEnded").toBool());
                QVERIFY(mesh.value("additive").toBool());
                QVERIFY(near(mesh.value("parentRotationY").toDouble(), expected[i].beamAngle));
                const double opacity = mesh.value("opacity").toDouble();
                // The beams may dim to half their base: 0.08 to 0.16 in a warning, 0.17 to 0.34
                // when critical, so the two ranges don't overlap.
                QVERIFY2(opacity >= 0.5 * expected[i].opacityBase - 1e-9 &&
                             opacity <= expected[i].opacityBase + 1e-9,
                         qPrintable(QString::number(opacity)));
                QCOMPARE(quint32(mesh.value("color").toDouble()), expected[i].colour);
                coneX.append(numbers(mesh.value("worldPosition")).value(0));
            } else if (mesh.value("transparent").toBool()) {
                ++glass;
                QCOMPARE(mesh.value("opacity").toDouble(), 0.9);
                QCOMPARE(quint32(mesh.value("color").toDouble()), expected[i].colour);
                QCOMPARE(quint32(mesh.value("emissive").toDouble()), expected[i].colour);
            } else if (mesh.value("metalness").toDouble() >= 0.5) {
                ++metal;
            }
        }
        QCOMPARE(cones, 2);
        QVERIFY(glass >= 2); // body and dome
        QCOMPARE(metal, 1);
        if (i == 0) {
            // Unturned, one beam points left and one right.
            std::sort(coneX.begin(), coneX.end());
            QVERIFY(coneX.at(0) < -1.0 && coneX.at(1) > 1.0);
        }

        QStringList lightTypes;
        for (const QJsonValue& value : scene.value("lights").toArray()) {
            const QJsonObject light = value.toObject();
            lightTypes.append(light.value("type").toString());
            if (light.value("type").toString() == QLatin1String("PointLight")) {
                QCOMPARE(quint32(light.value("color").toDouble()), expected[i].colour);
            }
        }
        // Sorted, so the order in which the script adds its lights doesn't matter.
        lightTypes.sort();
        QCOMPARE(lightTypes, (QStringList{"AmbientLight", "DirectionalLight", "PointLight"}));
    }
}

void EffectExamplesTest::promptTeachesTheContractAndEndsWithTheExample() {
    const QString prompt = EffectExamples::aiPrompt();
    QVERIFY(prompt.endsWith(QStringLiteral("## Example (2D)\n") + EffectExamples::hazardTape()));
    qsizetype previous = -1;
    for (const QString& part :
         {QStringLiteral("desktop application"), QStringLiteral("one JavaScript code block"),
          QStringLiteral("\nThe effect I want: [DESCRIBE YOUR EFFECT HERE]\n"),
          QStringLiteral("\n## Contract\n"), QStringLiteral("\n## Rules\n"),
          QStringLiteral("\n## Example (2D)\n")}) {
        const qsizetype at = prompt.indexOf(part);
        // A missing part gives -1, which is never above previous, so this checks presence and
        // order at once.
        QVERIFY2(at > previous, qPrintable(part));
        previous = at;
    }
    // Everything a script can count on is explained: the registration, the modes and every field of the
    // frame's state.
    const QString contract = prompt.left(prompt.indexOf(QStringLiteral("## Rules")));
    const QStringList words =
        QStringLiteral(
            "Wendrel.register|name|mode|scale|fps|setup(api, s)|draw(api, s, data)|\"2d\"|\"three\"|"
            "r149|THREE|\"webgl2\"|\"webgpu\"|t:|dt:|progress:|critical:|secondsLeft:|intensity:|"
            "color:|rgba(a)|css|width, height:|pixelWidth, pixelHeight:|pixelRatio:")
            .split(QLatin1Char('|'));
    for (const QString& word : words) {
        QVERIFY2(contract.contains(word), qPrintable(word));
    }
    // Matches inside words too, so even Machine with a capital would fail.
    QVERIFY(!prompt.contains(QStringLiteral("Mac")));
}

// The scripts run in Node.js and no window is opened, so a core application without graphics is
// enough.
QTEST_GUILESS_MAIN(EffectExamplesTest)
#include "tst_effectexamples.moc"
