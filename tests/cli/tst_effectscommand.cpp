// `wendrel effects` end to end: the executable runs with its settings and effects folder in a temporary
// home.
#include "alerts/AlertEffect.h"
#include "customeffects/EffectExamples.h"
#include "platform/linux/QSettingsStore.h"
#include "support/WendrelProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each test starts from the empty home made by init(), adds the effect files and stored selection
// it needs, and runs the executable through wendrel(). No test relies on what another left behind.
// A slot ending in _data supplies the rows for the slot of the same name.
class EffectsCommandTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void listsCatalogueThenCustomEffects();
    void listIsTheDefaultSubcommand();
    void resolvesTheStoredSelection_data();
    void resolvesTheStoredSelection();
    void addStoresUnderUniqueIdentifier();
    void addRefusesWhatIsNotAnEffect_data();
    void addRefusesWhatIsNotAnEffect();
    void removeDeletesAndResetsSelection();
    void removeRefusesUnknownAndUnsafeIdentifiers_data();
    void removeRefusesUnknownAndUnsafeIdentifiers();
    void promptIsPrintedWhole();
    void editorNeedsADisplay();
    void usageErrors_data();
    void usageErrors();

private:
    WendrelRun wendrel(const QStringList& arguments) const;
    // This and settingsFile() repeat by hand where the executable keeps its files under the two
    // XDG folders set in wendrel(). If one side changes alone, the tests prepare and inspect the
    // wrong files.
    QString effectsFolder() const { return home_->path() + QStringLiteral("/data/Wendrel/Effects"); }
    QString settingsFile() const { return home_->path() + QStringLiteral("/config/Wendrel/Wendrel.conf"); }
    QString writeFile(const QString& name, const QByteArray& bytes) const;

    // Destroying a QTemporaryDir deletes its folder, so replacing the pointer in init() also
    // clears the files of the previous test or data row. It is null until the first init(), and
    // the path helpers dereference it.
    std::unique_ptr<QTemporaryDir> home_;
};

void EffectsCommandTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
}

// Both XDG variables lead into home_; without them the command would read, and in the add and
// remove tests change, the effects and settings of whoever runs the tests.
WendrelRun EffectsCommandTest::wendrel(const QStringList& arguments) const {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_->path() + QStringLiteral("/data"));
    return runWendrel(QStringList{QStringLiteral("effects")} + arguments, environment);
}

// Takes a name relative to home_ and returns the full path. QFile does not create missing folders,
// so a test that writes into the effects folder calls mkpath() first.
QString EffectsCommandTest::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = home_->path() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

void EffectsCommandTest::listsCatalogueThenCustomEffects() {
    QVERIFY(QDir().mkpath(effectsFolder()));
    // zz.js holds alpha and aa.js holds Beta, and zz is expected first. So custom effects are
    // ordered by name, not by file, and without regard to case, since 'B' has a lower code than
    // 'a'.
    writeFile(QStringLiteral("data/Wendrel/Effects/zz.js"),
              "Wendrel.register({ name: 'alpha', mode: 'three' });");
    writeFile(QStringLiteral("data/Wendrel/Effects/aa.js"), "Wendrel.register({ name: 'Beta' });");

    const WendrelRun run = wendrel({QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray effects = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(effects.size(), 17);
    for (int i = 0; i < 15; ++i) {
        const QJsonObject effect = effects.at(i).toObject();
        const AlertEffect builtIn = AlertEffects::allCases()[std::size_t(i)];
        QCOMPARE(effect.value("id").toString(), AlertEffects::id(builtIn));
        QCOMPARE(effect.value("name").toString(), AlertEffects::name(builtIn));
        QCOMPARE(effect.value("summary").toString(), AlertEffects::summary(builtIn));
        QCOMPARE(effect.value("kind").toString(), QStringLiteral("builtin"));
        // An absent key yields an undefined value, for which isNull() is false, so the key has to
        // be present and hold null. The same goes for the bucket check below.
        QVERIFY(effect.value("mode").isNull());
    }
    QCOMPARE(effects.at(9).toObject().value("bucket").toString(), QStringLiteral("filling"));
    QVERIFY(effects.at(14).toObject().value("bucket").isNull());
    // Comparing the whole object also fails on an extra key. The source gives no summary, so the
    // text here is supplied by the command.
    QCOMPARE(effects.at(15).toObject(), (QJsonObject{{"id", "zz"},
                                                     {"name", "alpha"},
                                                     {"summary", "Custom 3D (three.js) effect."},
                                                     {"kind", "custom"},
                                                     {"bucket", QJsonValue::Null},
                                                     {"mode", "three"}}));
    // aa.js declares no mode and is listed as 2d.
    QCOMPARE(effects.at(16).toObject().value("id").toString(), QStringLiteral("aa"));
    QCOMPARE(effects.at(16).toObject().value("mode").toString(), QStringLiteral("2d"));
}

void EffectsCommandTest::listIsTheDefaultSubcommand() {
    const WendrelRun bare = wendrel({});
    const WendrelRun list = wendrel({QStringLiteral("list")});
    QCOMPARE(bare.exitCode, 0);
    QCOMPARE(bare.out, list.out);
    const QList<QByteArray> lines = bare.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 16); // a header and fifteen built-in effects
    QVERIFY(lines.at(1).startsWith("edgeGlow "));
    QVERIFY(lines.at(1).contains("Edge glow"));
    QCOMPARE(wendrel({QStringLiteral("--json")}).out,
             wendrel({QStringLiteral("list"), QStringLiteral("--json")}).out);
}

void EffectsCommandTest::resolvesTheStoredSelection_data() {
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing stored") << ""
                                    << "E1|1765879200.0"
                                    << "builtin"
                                    << "edgeGlow"
                                    << "Edge glow";
    QTest::newRow("built-in") << "radar"
                              << "E1|1765879200.0"
                              << "builtin"
                              << "radar"
                              << "Radar sweep";
    // FNV-1a of the key mod 15 (fourteen built-ins and one custom effect).
    QTest::newRow("random, built-in pick") << "random"
                                           << "E1|1765879200.0"
                                           << "builtin"
                                           << "tint"
                                           << "Classic tint";
    // The pick depends on the key and on the number of candidates, so adding a built-in effect, or
    // a second custom file in the test, can change what the random rows must expect.
    QTest::newRow("random, custom pick") << "random"
                                         << "meeting-2|1765879200.0"
                                         << "custom"
                                         << "mine"
                                         << "Mine";
    QTest::newRow("random, empty key") << "random"
                                       << ""
                                       << "builtin"
                                       << "hazardTape"
                                       << "Hazard tape";
    QTest::newRow("custom") << "custom:mine"
                            << "x"
                            << "custom"
                            << "mine"
                            << "Mine";
    QTest::newRow("custom without file") << "custom:gone"
                                         << "x"
                                         << "builtin"
                                         << "edgeGlow"
                                         << "Edge glow";
}

void EffectsCommandTest::resolvesTheStoredSelection() {
    QFETCH(QString, stored);
    QFETCH(QString, key);
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QVERIFY(QDir().mkpath(effectsFolder()));
    // Written for every row, because the random rows count it as a candidate and custom:gone has
    // to miss by name, not because the folder is empty.
    writeFile(QStringLiteral("data/Wendrel/Effects/mine.js"), "Wendrel.register({ name: 'Mine' });");
    // An empty column leaves the key out of the settings file altogether, which is not the same
    // case as storing an empty text.
    if (!stored.isEmpty()) {
        QSettingsStore(settingsFile()).setText(QStringLiteral("alertEffect"), stored);
    }
    // The key is an argument of its own here and joined with = below, so both spellings are
    // covered. With the empty key, this form passes an empty argument, which must count as a
    // value.
    const WendrelRun run =
        wendrel({QStringLiteral("resolve"), QStringLiteral("--meeting-key"), key, QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(run.out).object(),
             (QJsonObject{{"kind", kind}, {"id", id}, {"name", name}}));
    const WendrelRun text = wendrel({QStringLiteral("resolve"), QStringLiteral("--meeting-key=") + key});
    QCOMPARE(QString::fromUtf8(text.out.trimmed()), QStringLiteral("%1 (%2, %3)").arg(name, id, kind));
}

// The identifier comes from the registered name, not the file name: `Über Alarm!!` is lowercased,
// its space becomes a hyphen and the exclamation marks go. The effects folder is not made
// beforehand, so add has to create it.
void EffectsCommandTest::addStoresUnderUniqueIdentifier() {
    const QByteArray source =
        "// Wendrel effect: test\nWendrel.register({ name: \"Über Alarm!!\", draw() {} });\n";
    const QString path = writeFile(QStringLiteral("alarm.js"), source);
    const WendrelRun first = wendrel({QStringLiteral("add"), path});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out, QByteArray("über-alarm\n"));
    QCOMPARE(wendrel({QStringLiteral("add"), path}).out, QByteArray("über-alarm-2\n"));

    // The new name would give another identifier by itself, but --replace keeps the one it is
    // told, so a stored selection of custom:über-alarm stays valid.
    const QByteArray renamed = "Wendrel.register({ name: 'Quiet alarm', draw() {} });";
    const WendrelRun replaced =
        wendrel({QStringLiteral("add"), writeFile(QStringLiteral("quiet.js"), renamed),
                 QStringLiteral("--replace"), QStringLiteral("über-alarm")});
    QCOMPARE(replaced.exitCode, 0);
    QCOMPARE(replaced.out, QByteArray("über-alarm\n"));

    QFile stored(effectsFolder() + QStringLiteral("/über-alarm.js"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), renamed);
    // Still two files, so the replacement made no third. QDir sorts by name by default, and '-'
    // has a lower code than '.', which puts the -2 file first.
    QCOMPARE(QDir(effectsFolder()).entryList(QDir::Files), (QStringList{"über-alarm-2.js", "über-alarm.js"}));
}

void EffectsCommandTest::addRefusesWhatIsNotAnEffect_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QByteArray() << QStringList{} << "cannot read";
    // 0xE9 is é in Latin-1. In UTF-8 it opens a three-byte sequence, and the quote after it cannot
    // continue one, so decoding fails.
    QTest::newRow("not UTF-8") << QByteArray("Wendrel.register({ name: 'caf\xe9' });") << QStringList{}
                               << "is not UTF-8 text";
    QTest::newRow("no registration") << QByteArray("console.log('hi');") << QStringList{}
                                     << "must call Wendrel.register";
    // The source has the required call, so the identifier is what gets refused. Joined to the
    // effects folder it would name data/Wendrel/outside.js, which the test looks for afterwards.
    QTest::newRow("identifier outside the folder")
        << QByteArray("Wendrel.register({});") << QStringList{"--replace", "../outside"}
        << "not a valid effect identifier";
}

void EffectsCommandTest::addRefusesWhatIsNotAnEffect() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, extra);
    QFETCH(QString, message);
    const QString path = bytes.isEmpty() ? home_->path() + QStringLiteral("/missing.js")
                                         : writeFile(QStringLiteral("candidate.js"), bytes);
    const WendrelRun run = wendrel(QStringList{QStringLiteral("add"), path} + extra);
    // Exit code 1 means the command line was understood but the work could not be done;
    // usageErrors() expects 2 for the rest.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // Hidden files are included so that a leftover under a dot name would count too. A folder that
    // was not created lists as empty, which passes as well.
    QVERIFY(QDir(effectsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(!QFileInfo::exists(home_->path() + QStringLiteral("/data/Wendrel/outside.js")));
}

void EffectsCommandTest::removeDeletesAndResetsSelection() {
    QVERIFY(QDir().mkpath(effectsFolder()));
    writeFile(QStringLiteral("data/Wendrel/Effects/mine.js"), "Wendrel.register({ name: 'Mine' });");
    writeFile(QStringLiteral("data/Wendrel/Effects/other.js"), "Wendrel.register({ name: 'Other' });");
    QSettingsStore(settingsFile()).setText(QStringLiteral("alertEffect"), QStringLiteral("custom:mine"));

    // The order matters: removing an effect that is not selected must leave the selection alone,
    // and removing the selected one must put edgeGlow back.
    QCOMPARE(wendrel({QStringLiteral("remove"), QStringLiteral("other")}).exitCode, 0);
    QCOMPARE(QSettingsStore(settingsFile()).text(QStringLiteral("alertEffect")),
             QStringLiteral("custom:mine"));
    QCOMPARE(wendrel({QStringLiteral("remove"), QStringLiteral("mine")}).exitCode, 0);
    QCOMPARE(QSettingsStore(settingsFile()).text(QStringLiteral("alertEffect")), QStringLiteral("edgeGlow"));
    QVERIFY(QDir(effectsFolder()).entryList(QDir::Files).isEmpty());
}

void EffectsCommandTest::removeRefusesUnknownAndUnsafeIdentifiers_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("unknown") << "never-added";
    QTest::newRow("outside the folder") << "../outside";
    QTest::newRow("dot dot") << "..";
}

void EffectsCommandTest::removeRefusesUnknownAndUnsafeIdentifiers() {
    QFETCH(QString, id);
    QVERIFY(QDir().mkpath(effectsFolder()));
    // Both files sit where the identifiers would lead if joined to the folder with .js added:
    // `../outside` gives outside.js one level up, and `..` gives `...js`. Since they exist, a
    // refusal cannot come from a missing file.
    const QString outside = writeFile(QStringLiteral("data/Wendrel/outside.js"), "Wendrel.register({});");
    const QString dots = writeFile(QStringLiteral("data/Wendrel/Effects/...js"), "Wendrel.register({});");
    const WendrelRun run = wendrel({QStringLiteral("remove"), id});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("no custom effect"));
    QVERIFY(QFileInfo::exists(outside));
    QVERIFY(QFileInfo::exists(dots));
}

// Users pipe it into an assistant's command line: exactly the text the window copies.
void EffectsCommandTest::promptIsPrintedWhole() {
    const WendrelRun run = wendrel({QStringLiteral("prompt")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, EffectExamples::aiPrompt().toUtf8());
}

void EffectsCommandTest::editorNeedsADisplay() {
    const WendrelRun run = wendrel({QStringLiteral("editor")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("no display"), run.err.constData());
}

void EffectsCommandTest::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown subcommand") << QStringList{"shuffle"} << "shuffle";
    QTest::newRow("resolve without key") << QStringList{"resolve"} << "--meeting-key";
    QTest::newRow("key without value") << QStringList{"resolve", "--meeting-key"} << "--meeting-key";
    QTest::newRow("add without file") << QStringList{"add"} << "FILE";
    // The first identifier is accepted and the surplus one is reported. The quotes in 'b' keep a
    // plain letter b elsewhere in the message from matching.
    QTest::newRow("remove with two ids") << QStringList{"remove", "a", "b"} << "'b'";
    QTest::newRow("unknown option") << QStringList{"list", "--yaml"} << "--yaml";
}

void EffectsCommandTest::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const WendrelRun run = wendrel(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith("wendrel effects"), run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
    // Exactly one line end: the error is a single line, with no usage text after it.
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(EffectsCommandTest)
#include "tst_effectscommand.moc"
