#include "support/Fixtures.h"
#include "support/WendrelProcess.h"

#include <QTemporaryDir>
#include <QTest>

// `wendrel effect-check`, run as a user runs it.
class EffectCheckCommandTest : public QObject {
    Q_OBJECT
private slots:
    void checksScripts_data();
    void checksScripts();
};

void EffectCheckCommandTest::checksScripts_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    const QString glow = Fixtures::path(QStringLiteral("effects/glow-2d.js"));
    const QString critical = Fixtures::path(QStringLiteral("effects/fails-when-critical.js"));
    QTest::newRow("clean script") << QStringList{glow, QStringLiteral("--seconds"), QStringLiteral("1.5")}
                                  << 0 << "ready\n"
                                  << "";
    QTest::newRow("failing script") << QStringList{Fixtures::path(QStringLiteral("effects/draw-throws.js"))}
                                    << 1 << "draw failed: boom (line 4)\n"
                                    << "";
    QTest::newRow("runs as a warning by default")
        << QStringList{critical, QStringLiteral("--seconds"), QStringLiteral("1")} << 0 << "ready\n"
        << "";
    QTest::newRow("--critical") << QStringList{QStringLiteral("--critical"), critical} << 1
                                << "draw failed: critical in rgb(255, 59, 48) (line 5)\n"
                                << "";
    QTest::newRow("missing file")
        << QStringList{QStringLiteral("/nonexistent/effect.js")} << 1 << ""
        << "wendrel: cannot read /nonexistent/effect.js: No such file or directory\n";
    QTest::newRow("no file") << QStringList{} << 2 << ""
                             << "wendrel effect-check: missing FILE\n";
    QTest::newRow("bad seconds")
        << QStringList{glow, QStringLiteral("--seconds"), QStringLiteral("soon")} << 2 << ""
        << "wendrel effect-check: --seconds: 'soon' is not a number of seconds above 0, at "
           "most 3600\n";
}

void EffectCheckCommandTest::checksScripts() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    const WendrelRun run = runWendrel(QStringList{QStringLiteral("effect-check")} + arguments, environment);
    QCOMPARE(QString::fromUtf8(run.out), output);
    const QString standardError = QString::fromUtf8(run.err);
    // The toolkit may warn about the environment first; the command's own message is the last line.
    QVERIFY2(standardError.endsWith(errors), qPrintable(standardError));
    QCOMPARE(run.exitCode, exitCode);
}

QTEST_GUILESS_MAIN(EffectCheckCommandTest)
#include "tst_effectcheckcommand.moc"
