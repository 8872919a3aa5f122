#include "customeffects/CustomEffect.h"

#include <QTest>

class CustomEffectTest : public QObject {
    Q_OBJECT
private slots:
    void readsNameAndMode_data();
    void readsNameAndMode();
    void summaryDescribesMode_data();
    void summaryDescribesMode();
    void equalityCoversAllFields();
};

void CustomEffectTest::readsNameAndMode_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");

    QTest::newRow("double quotes") << R"(Wendrel.register({ name: "Glow", mode: "three", draw() {} });)"
                                   << "Glow"
                                   << "three";
    QTest::newRow("single quotes and backticks") << "Wendrel.register({ name: 'Rain', mode: `webgl2` });"
                                                 << "Rain"
                                                 << "webgl2";
    QTest::newRow("spaces around the colon") << "name   :\t\"Spaced\""
                                             << "Spaced"
                                             << "2d";
    QTest::newRow("nothing named") << "Wendrel.register({ draw(ctx, s) {} });"
                                   << "file-id"
                                   << "2d";
    QTest::newRow("word ending in name") << "const filename: 'x.js'; const submode: 'fast';"
                                         << "file-id"
                                         << "2d";
    QTest::newRow("word ending in name, non-ASCII letter before") << "éname: 'x'"
                                                                  << "file-id"
                                                                  << "2d";
    QTest::newRow("first occurrence, even in a comment")
        << "// name: \"From comment\"\nWendrel.register({ name: \"Real\" });"
        << "From comment"
        << "2d";
    QTest::newRow("other quote kind ends the value") << R"(name: 'Say "hi" now')"
                                                     << "Say "
                                                     << "2d";
    QTest::newRow("empty value does not count") << "name: '', mode: ''"
                                                << "file-id"
                                                << "2d";
    QTest::newRow("unknown mode kept as written") << "mode: 'vulkan'"
                                                  << "file-id"
                                                  << "vulkan";
    QTest::newRow("case matters") << "Name: 'Upper', MODE: 'three'"
                                  << "file-id"
                                  << "2d";
    QTest::newRow("value over several lines") << "name: 'Two\nlines'"
                                              << "Two\nlines"
                                              << "2d";
}

void CustomEffectTest::readsNameAndMode() {
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    const CustomEffect effect = CustomEffect::fromSource(QStringLiteral("file-id"), source);
    QCOMPARE(effect.id, QStringLiteral("file-id"));
    QCOMPARE(effect.name, name);
    QCOMPARE(effect.mode, mode);
    QCOMPARE(effect.source, source);
}

void CustomEffectTest::summaryDescribesMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("summary");
    QTest::newRow("2d") << "2d"
                        << "Custom 2D canvas effect.";
    QTest::newRow("three") << "three"
                           << "Custom 3D (three.js) effect.";
    QTest::newRow("webgl2") << "webgl2"
                            << "Custom WebGL effect.";
    QTest::newRow("webgpu") << "webgpu"
                            << "Custom WebGPU effect.";
    QTest::newRow("unknown") << "vulkan"
                             << "Custom 2D canvas effect.";
}

void CustomEffectTest::summaryDescribesMode() {
    QFETCH(QString, mode);
    QFETCH(QString, summary);
    const CustomEffect effect =
        CustomEffect::fromSource(QStringLiteral("x"), QStringLiteral("mode: '%1'").arg(mode));
    QCOMPARE(effect.summary(), summary);
}

void CustomEffectTest::equalityCoversAllFields() {
    const CustomEffect a = CustomEffect::fromSource(QStringLiteral("a"), QStringLiteral("name: 'A'"));
    CustomEffect sameButSource = a;
    sameButSource.source += QLatin1Char(' ');
    CustomEffect sameButId = a;
    sameButId.id = QStringLiteral("b");
    QCOMPARE(a, CustomEffect::fromSource(QStringLiteral("a"), QStringLiteral("name: 'A'")));
    QVERIFY(a != sameButSource);
    QVERIFY(a != sameButId);
    QCOMPARE(qHash(a), qHash(CustomEffect(a)));
}

QTEST_GUILESS_MAIN(CustomEffectTest)
#include "tst_customeffect.moc"
