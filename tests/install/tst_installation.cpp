#include "common/AppIdentity.h"
#include "support/Fixtures.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ProgramRun {
    int exitCode = -1; // -1 when it crashed, did not start or did not finish in time
    QString out;
    QString err;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = {},
                      const QProcessEnvironment& additions = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The installed program uses the effects process installed beside it, not the build's.
    environment.remove(QStringLiteral("WENDREL_EFFECT_HOST"));
    environment.insert(additions);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("%s did not finish: %s", qPrintable(program), qPrintable(process.errorString()));
        process.kill();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The usage line of the command at `path` ("status", "effects add") and of each of its subcommands, with
// the options that its --help lists besides --help.
QMap<QString, QStringList> helpedOptions(const QString& program, const QString& path) {
    const ProgramRun help = runProgram(program, path.split(' ') + QStringList{"--help"});
    QMap<QString, QStringList> result;
    QStringList options;
    QString section;
    const QStringList lines = help.out.split('\n');
    for (const QString& line : lines) {
        if (line.endsWith(':') && !line.startsWith(' ')) {
            section = line;
            continue;
        }
        if (!line.startsWith("  ")) {
            continue;
        }
        const QString entry = line.trimmed().section(QRegularExpression("\\s\\s+"), 0, 0);
        if (section == "Options:" && entry.startsWith('-')) {
            options += entry.split(QRegularExpression("[ ,]+")).filter(QRegularExpression("^--(?!help$)"));
        } else if (section == "Subcommands:" && !entry.isEmpty() && !line.startsWith("   ")) {
            // Indented further: the wrapped description of the subcommand above.
            result.insert(helpedOptions(program, path + ' ' + entry));
        }
    }
    result.insert(lines.value(0).mid(QStringLiteral("usage: wendrel ").size()), options);
    return result;
}

} // namespace

// The program as a user installs it: `cmake --install` of this build into a temporary prefix, then the
// installed files checked with the desktop's own tools and the installed program run from there.
class InstallationTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir prefix;

    QString installed(const QString& relative) const { return prefix.filePath(relative); }
    QString program() const { return installed("bin/wendrel"); }

private slots:
    void initTestCase() {
        QVERIFY(prefix.isValid());
        const ProgramRun install =
            runProgram(WENDREL_CMAKE, {"--install", WENDREL_BUILD_DIR, "--prefix", prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
    }

    void installsTheseFilesOnly() {
        const QString id = AppIdentity::applicationId;
        const QStringList expected{"bin/wendrel",
                                   "bin/wendrel-effect-host",
                                   "share/applications/" + id + ".desktop",
                                   "share/doc/wendrel/changelog.gz",
                                   "share/doc/wendrel/copyright",
                                   "share/icons/hicolor/scalable/apps/" + id + ".svg",
                                   "share/icons/hicolor/symbolic/apps/" + id + "-symbolic.svg",
                                   "share/man/man1/wendrel.1.gz",
                                   "share/metainfo/" + id + ".metainfo.xml"};
        QStringList found;
        QDirIterator files(prefix.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            found.append(QDir(prefix.path()).relativeFilePath(files.next()));
        }
        found.sort();
        QCOMPARE(found, expected);
    }

    void theInstalledProgramRuns_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("version") << QStringList{"--version"}
                                 << QStringLiteral("wendrel %1\n").arg(AppIdentity::version);
        // The effects process beside the installed program runs the page; three.js comes from its
        // resources, not from a file of the build.
        QTest::newRow("three.js on an effect page")
            << QStringList{"effect-check", Fixtures::path("effects/three-revision.js"), "--seconds", "1"}
            << "ready\n";
    }

    void theInstalledProgramRuns() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QTemporaryDir home;
        QProcessEnvironment environment;
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        const ProgramRun run = runProgram(program(), arguments, home.path(), environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, output);
    }

    void validates_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        const QString id = AppIdentity::applicationId;
        QTest::newRow("desktop entry")
            << "desktop-file-validate" << QStringList{installed("share/applications/" + id + ".desktop")};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net",
                                                 installed("share/metainfo/" + id + ".metainfo.xml")};
        // The metainfo with the desktop entry it launches and the icon that entry names.
        QTest::newRow("installed tree")
            << "appstreamcli" << QStringList{"validate-tree", "--no-net", prefix.path()};
    }

    void validates() {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(tool + " is missing: run scripts/setup"));
        const ProgramRun run = runProgram(tool, arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        if (tool == "desktop-file-validate") {
            QCOMPARE(run.out + run.err, QString());
        }
    }

    // `man` shows every command, subcommand and option that --help lists, each option under its command's
    // usage line.
    void manualPageShowsEveryCommandAndOption() {
        QProcessEnvironment environment;
        environment.insert("MANWIDTH", "250");
        environment.insert("LC_ALL", "C.UTF-8");
        const ProgramRun man =
            runProgram("man", {"-l", "-P", "cat", installed("share/man/man1/wendrel.1.gz")}, {}, environment);
        QVERIFY2(man.exitCode == 0, qPrintable(man.err));
        QString page = man.out;
        // groff may write hyphens as Unicode hyphens or minus signs.
        page.replace(QChar(0x2010), '-').replace(QChar(0x2212), '-');
        QVERIFY(page.contains("also takes -h, --help"));

        const ProgramRun help = runProgram(program(), {"help"});
        QMap<QString, QStringList> options;
        for (const QString& line : help.out.split('\n')) {
            if (line.startsWith("  wendrel ")) {
                options.insert(helpedOptions(program(), line.mid(10).section(' ', 0, 0)));
            }
        }
        QVERIFY(options.contains(
            "status [--calendar SOURCE]... [--at TIME] [--json] [--demo] [--follow [--format "
            "text|waybar|i3blocks] [--until TIME]]"));
        QVERIFY(options.contains("effects add FILE [--replace ID]"));

        // A command's section runs from its usage line to the next one.
        const QStringList sections = page.split(QRegularExpression("\n   (?=wendrel )"));
        for (auto it = options.cbegin(); it != options.cend(); ++it) {
            const auto section = std::find_if(sections.begin(), sections.end(), [&](const QString& text) {
                return text.section('\n', 0, 0) == "wendrel " + it.key();
            });
            QVERIFY2(section != sections.end(), qPrintable("no section for " + it.key()));
            for (const QString& option : it.value()) {
                QVERIFY2(section->contains(option),
                         qPrintable(it.key() + ": " + option + " is not in its section"));
            }
        }
    }
};

QTEST_GUILESS_MAIN(InstallationTest)
#include "tst_installation.moc"
