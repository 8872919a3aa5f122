// The command-line layer every command shares, seen through the built executable: one wording per kind of
// usage error, --help everywhere, the parser's edge cases and the completion scripts.
#include "support/WendrelProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// No display and no platform plugin: what only parses must not need a GUI.
WendrelRun wendrelWithoutDisplay(const QStringList& arguments) {
    return runWendrel(
        arguments, {},
        {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")});
}

// A data folder of the test's own: the commands that read one see nothing of the user's.
QProcessEnvironment dataIn(const QString& folder) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder);
    return environment;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void usageErrorsHaveOneWordingPerKind_data();
    void usageErrorsHaveOneWordingPerKind();
    void optionSpellingsMeanTheSame_data();
    void optionSpellingsMeanTheSame();
    void doubleDashEndsTheOptions();
    void helpOnEveryCommand_data();
    void helpOnEveryCommand();
    void bashCompletion_data();
    void bashCompletion();
    void zshCompletionIsValidZsh();

private:
    QTemporaryDir folder_;
};

void CommandLineTest::usageErrorsHaveOneWordingPerKind_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString badTime =
        QStringLiteral("--at: 'nope' is not a time (use ISO 8601, e.g. 2026-03-02T10:00:00Z)");
    QTest::newRow("bad time, status")
        << QStringList{"status", "--demo", "--at", "nope"} << "wendrel status: " + badTime;
    QTest::newRow("bad time, report")
        << QStringList{"report", "day", "--at", "nope"} << "wendrel report: " + badTime;
    QTest::newRow("bad time after =")
        << QStringList{"report", "week", "--at=nope"} << "wendrel report: " + badTime;
    QTest::newRow("unknown option")
        << QStringList{"status", "--verbose"}
        << "wendrel status: unknown option '--verbose'; see 'wendrel status --help'";
    QTest::newRow("unknown single-dash option")
        << QStringList{"link", "-x"} << "wendrel link: unknown option '-x'; see 'wendrel link --help'";
    QTest::newRow("unknown option of the default subcommand")
        << QStringList{"effects", "--yaml"}
        << "wendrel effects list: unknown option '--yaml'; see 'wendrel effects list --help'";
    QTest::newRow("unknown subcommand")
        << QStringList{"effects", "shuffle"}
        << "wendrel effects: unknown subcommand 'shuffle'; see 'wendrel effects --help'";
    QTest::newRow("unknown command") << QStringList{"stats"}
                                     << "wendrel: unknown command 'stats'; see 'wendrel help'";
    QTest::newRow("missing value") << QStringList{"status", "--calendar"}
                                   << "wendrel status: --calendar: missing value SOURCE";
    QTest::newRow("missing value of a one-letter option")
        << QStringList{"render", "tint", "--out", "x.png", "--t"} << "wendrel render: --t: missing value T";
    QTest::newRow("value given to a flag")
        << QStringList{"link", "--json=yes"} << "wendrel link: --json takes no value";
    QTest::newRow("empty calendar")
        << QStringList{"status", "--calendar", ""}
        << "wendrel status: --calendar: '' is not a calendar file, folder or link";
    // A value that looks like an option still reaches the command's own range check.
    QTest::newRow("negative number") << QStringList{"render", "tint", "--out", "x.png", "--progress", "-0.5"}
                                     << "wendrel render: --progress: '-0.5' is not a number from 0 to 1";
    QTest::newRow("bad size") << QStringList{"render", "tint", "--out", "x.png", "--size", "0x100"}
                              << "wendrel render: --size: '0x100' is not a size (use WxH, 1 to 16384 each)";
    QTest::newRow("bad choice") << QStringList{"report", "month"}
                                << "wendrel report: PERIOD: 'month' is not day or week";
    QTest::newRow("unexpected argument")
        << QStringList{"effects", "remove", "a", "b"} << "wendrel effects remove: unexpected argument 'b'";
    QTest::newRow("missing argument") << QStringList{"effect-check"} << "wendrel effect-check: missing FILE";
    QTest::newRow("cannot combine") << QStringList{"status", "--demo", "--calendar", "x.ics"}
                                    << "wendrel status: --demo cannot be combined with --calendar";
    QTest::newRow("missing required option")
        << QStringList{"effects", "resolve"} << "wendrel effects resolve: --meeting-key is required";
}

void CommandLineTest::usageErrorsHaveOneWordingPerKind() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const WendrelRun run = wendrelWithoutDisplay(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));
}

void CommandLineTest::optionSpellingsMeanTheSame_data() {
    QTest::addColumn<QStringList>("spelled");
    QTest::addColumn<QStringList>("plain");
    const QString notes = QStringLiteral("https://zoom.us/j/123456789");
    QTest::newRow("--option=value") << QStringList{"link", "--notes=" + notes, "--json"}
                                    << QStringList{"link", "--notes", notes, "--json"};
    QTest::newRow("single dash") << QStringList{"link", "-notes", notes, "-json"}
                                 << QStringList{"link", "--notes", notes, "--json"};
    QTest::newRow("the last value wins") << QStringList{"link", "--notes", "nothing here", "--notes", notes}
                                         << QStringList{"link", "--notes", notes};
    QTest::newRow("options before the argument")
        << QStringList{"report", "--at", "2026-03-04T12:00:00Z", "day"}
        << QStringList{"report", "day", "--at", "2026-03-04T12:00:00Z"};
}

void CommandLineTest::optionSpellingsMeanTheSame() {
    QFETCH(QStringList, spelled);
    QFETCH(QStringList, plain);
    const WendrelRun expected = runWendrel(plain, dataIn(folder_.path()));
    QCOMPARE(expected.exitCode, 0);
    QVERIFY(!expected.out.isEmpty());
    const WendrelRun run = runWendrel(spelled, dataIn(folder_.path()));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected.out);
}

void CommandLineTest::doubleDashEndsTheOptions() {
    // After "--" a word that looks like an option is the FILE to add, so it is looked for, not refused.
    const WendrelRun run = runWendrel({"effects", "add", "--", "--replace"}, dataIn(folder_.path()));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("wendrel: cannot read --replace"), run.err.constData());
}

void CommandLineTest::helpOnEveryCommand_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("listed"); // an option, argument or subcommand of that command only
    QTest::newRow("status") << QStringList{"status"} << "status [--calendar SOURCE]..."
                            << "--demo";
    QTest::newRow("report") << QStringList{"report"} << "report day|week|--latest-daily"
                            << "--latest-daily";
    QTest::newRow("link") << QStringList{"link"} << "link [--url TEXT]"
                          << "--location TEXT";
    QTest::newRow("presence") << QStringList{"presence"} << "presence [--json]"
                              << "--json";
    QTest::newRow("render") << QStringList{"render"} << "render EFFECT --out FILE.png"
                            << "--seconds-left S";
    QTest::newRow("effect-check") << QStringList{"effect-check"} << "effect-check FILE.js"
                                  << "--seconds N";
    QTest::newRow("completion") << QStringList{"completion"} << "completion bash|zsh"
                                << "SHELL";
    QTest::newRow("help") << QStringList{"help"} << "help"
                          << "--help";
    QTest::newRow("effects") << QStringList{"effects"} << "effects [list] [--json] | resolve"
                             << "folder";
    QTest::newRow("effects list") << QStringList{"effects", "list"} << "effects [list] [--json]"
                                  << "--json";
    QTest::newRow("effects resolve") << QStringList{"effects", "resolve"} << "effects resolve"
                                     << "--meeting-key KEY";
    QTest::newRow("effects add") << QStringList{"effects", "add"} << "effects add FILE"
                                 << "--replace ID";
    QTest::newRow("effects remove") << QStringList{"effects", "remove"} << "effects remove ID"
                                    << "ID";
    QTest::newRow("effects folder") << QStringList{"effects", "folder"} << "effects folder"
                                    << "--help";
}

void CommandLineTest::helpOnEveryCommand() {
    QFETCH(QStringList, command);
    QFETCH(QString, usage);
    QFETCH(QString, listed);
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        // Before the checks of required arguments and options, which most of these would fail.
        const WendrelRun run = wendrelWithoutDisplay(command + QStringList{help});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(out.startsWith(QStringLiteral("usage: wendrel ") + usage), qPrintable(out));
        QVERIFY2(out.contains(listed), qPrintable(out));
    }
}

void CommandLineTest::bashCompletion_data() {
    QTest::addColumn<QStringList>("words"); // the last word is the one being completed
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");
    QTest::newRow("command") << QStringList{"sta"} << QStringList{"status"} << QStringList{"report"};
    QTest::newRow("options of a command")
        << QStringList{"report", "--"} << QStringList{"--at", "--json", "--help"} << QStringList{"--demo"};
    QTest::newRow("argument choices")
        << QStringList{"report", ""} << QStringList{"day", "week"} << QStringList{};
    QTest::newRow("subcommands") << QStringList{"effects", "re"} << QStringList{"remove", "resolve"}
                                 << QStringList{"add"};
    QTest::newRow("options of a subcommand")
        << QStringList{"effects", "add", "--"} << QStringList{"--replace"} << QStringList{"--json"};
    QTest::newRow("options of the default subcommand")
        << QStringList{"effects", "--"} << QStringList{"--json"} << QStringList{"--replace"};
    QTest::newRow("no words after a value option")
        << QStringList{"status", "--at", ""} << QStringList{} << QStringList{"--json"};
    QTest::newRow("files for SOURCE") << QStringList{"status", "--calendar", "@folder@/cal"}
                                      << QStringList{"@folder@/calendar.ics"} << QStringList{};
    QTest::newRow("files for FILE") << QStringList{"effect-check", "@folder@/cal"}
                                    << QStringList{"@folder@/calendar.ics"} << QStringList{};
}

void CommandLineTest::bashCompletion() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);
    QVERIFY(folder_.isValid());
    const auto inFolder = [this](QStringList list) {
        return list.replaceInStrings(QStringLiteral("@folder@"), folder_.path());
    };
    QFile calendar(folder_.filePath(QStringLiteral("calendar.ics")));
    QVERIFY(calendar.open(QIODevice::WriteOnly));
    calendar.close();

    const WendrelRun script = runWendrel({"completion", "bash"});
    QCOMPARE(script.exitCode, 0);
    const QString scriptPath = folder_.filePath(QStringLiteral("wendrel.bash"));
    QFile file(scriptPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script.out);
    file.close();

    // $1 is the script, the words follow: the last one is being completed.
    const QString complete =
        QStringLiteral("source \"$1\"; shift; COMP_WORDS=(wendrel \"$@\"); COMP_CWORD=$#; "
                       "_wendrel; printf '%s\\n' \"${COMPREPLY[@]}\"");
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               QStringList{QStringLiteral("-c"), complete, QStringLiteral("bash"), scriptPath} +
                   inFolder(words));
    QVERIFY(bash.waitForFinished(10000));
    QCOMPARE(bash.exitCode(), 0);
    const QStringList replies =
        QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& word : inFolder(offered)) {
        QVERIFY2(replies.contains(word), qPrintable(replies.join(QLatin1Char(' '))));
    }
    for (const QString& word : inFolder(notOffered)) {
        QVERIFY2(!replies.contains(word), qPrintable(replies.join(QLatin1Char(' '))));
    }
    if (offered.isEmpty()) {
        QVERIFY2(replies.isEmpty(), qPrintable(replies.join(QLatin1Char(' '))));
    }
}

void CommandLineTest::zshCompletionIsValidZsh() {
    const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
    if (zsh.isEmpty()) {
        QSKIP("zsh is not installed");
    }
    const WendrelRun script = runWendrel({"completion", "zsh"});
    QCOMPARE(script.exitCode, 0);
    QVERIFY(script.out.contains("compdef _wendrel wendrel"));
    QProcess check;
    check.start(zsh, {QStringLiteral("-n")});
    QVERIFY(check.waitForStarted(10000));
    check.write(script.out);
    check.closeWriteChannel();
    QVERIFY(check.waitForFinished(10000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
