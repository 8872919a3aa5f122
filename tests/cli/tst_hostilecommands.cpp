// The commands given what a hostile or careless user gives them: pipes and devices for files, files too
// large, identifiers that name nothing or hold line breaks, titles with terminal escapes, times at the
// end of the calendar and displays that cannot be reached.
#include "support/WendrelProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

const QByteArray validEffect = "Wendrel.register({ name: \"Fine\", draw(ctx, s) {} });\n";

} // namespace

class HostileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refusesWhatCannotBeRead_data();
    void refusesWhatCannotBeRead();
    void printsNoTerminalEscapes_data();
    void printsNoTerminalEscapes();
    void keepsItsFilesPrivate();
    void windowsNeedADisplay_data();
    void windowsNeedADisplay();
    void drawsOffscreenWithoutAUsableDisplay_data();
    void drawsOffscreenWithoutAUsableDisplay();

private:
    WendrelRun wendrel(const QStringList& arguments, const QProcessEnvironment& additions = {},
                       const QStringList& removals = {}) const;
    QString path(const QString& name) const { return home_.path() + QLatin1Char('/') + name; }
    bool write(const QString& name, const QByteArray& bytes) const;

    QTemporaryDir home_;
};

void HostileCommandsTest::initTestCase() {
    QVERIFY(home_.isValid());
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.js")).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(path("data/Wendrel")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("data/Wendrel/timeliness.json")).constData(), 0600), 0);
    QVERIFY(write("fine.js", validEffect));
    QVERIFY(write("huge.js", validEffect + "//" + QByteArray(2 * 1024 * 1024, 'x') + "\n"));
    QVERIFY(write("escapes.ics",
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Wendrel tests//EN\r\nBEGIN:VEVENT\r\n"
                  "UID:escapes@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260302T100000Z\r\n"
                  "DURATION:PT30M\r\nSUMMARY:Plan\x1b]0;owned\x07\x1b[2J\x9b"
                  "31mreview\\nWendrel: forged line\xe2\x80\xae\r\nEND:VEVENT\r\n"
                  "END:VCALENDAR\r\n"));
}

bool HostileCommandsTest::write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

WendrelRun HostileCommandsTest::wendrel(const QStringList& arguments, const QProcessEnvironment& additions,
                                        const QStringList& removals) const {
    QProcessEnvironment environment = additions;
    environment.insert("XDG_CONFIG_HOME", path("config"));
    environment.insert("XDG_DATA_HOME", path("data"));
    environment.insert("XDG_CACHE_HOME", path("cache"));
    environment.insert("TZ", "UTC");
    return runWendrel(arguments, environment, removals, 30000);
}

void HostileCommandsTest::refusesWhatCannotBeRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // A pipe with no writer blocked open() for good; a device was read until memory ran out.
    QTest::newRow("effect file that is a pipe")
        << QStringList{"effects", "add", "pipe.js"} << 1 << "not a regular file";
    QTest::newRow("effect file that is a device")
        << QStringList{"effects", "add", "/dev/zero"} << 1 << "not a regular file";
    QTest::newRow("script that is a pipe")
        << QStringList{"effect-check", "pipe.js"} << 1 << "not a regular file";
    QTest::newRow("script that is a device")
        << QStringList{"effect-check", "/dev/urandom"} << 1 << "not a regular file";
    const QStringList day{
        "simulate", "--demo", "--from", "2026-03-02T09:00:00Z", "--to", "2026-03-02T10:00:00Z"};
    QTest::newRow("presence script that is a pipe")
        << day + QStringList{"--presence", "pipe.js"} << 2 << "not a regular file";
    QTest::newRow("presence script that is a device")
        << day + QStringList{"--presence", "/dev/zero"} << 2 << "not a regular file";
    QTest::newRow("simulated log that is a pipe")
        << day + QStringList{"--log", "pipe.js"} << 1 << "cannot read the log";
    QTest::newRow("simulated log that is a device")
        << day + QStringList{"--log", "/dev/zero"} << 1 << "cannot read the log";
    // The data folder holds a legacy log that is a pipe.
    QTest::newRow("legacy log that is a pipe") << QStringList{"report", "day", "--at", "2026-03-02T09:00:00Z"}
                                               << 0 << "timeliness.json was not moved";
    // The runtime starts at most this much, so no more is stored.
    QTest::newRow("effect file over 1 MB")
        << QStringList{"effects", "add", "huge.js"} << 1 << "larger than 1 MB";
    QTest::newRow("replacing an effect that does not exist")
        << QStringList{"effects", "add", "fine.js", "--replace", "nothing-here"} << 1 << "no custom effect";
    QTest::newRow("replacing under an identifier with a line break")
        << QStringList{"effects", "add", "fine.js", "--replace", "two\nlines"} << 1
        << "not a valid effect identifier";
    QTest::newRow("time past the year 9999")
        << QStringList{"status", "--demo", "--at", "9999-12-31T23:59:59Z"} << 2 << "9999-12-29";
}

void HostileCommandsTest::refusesWhatCannotBeRead() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    for (QString& argument : arguments) {
        if (argument.endsWith(QLatin1String(".js")) && !argument.startsWith(QLatin1Char('/'))) {
            argument = path(argument);
        }
    }
    const WendrelRun run = wendrel(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    // Nothing was stored under any name.
    const QDir effects(path("data/Wendrel/Effects"));
    QVERIFY2(effects.entryList({"*.js"}, QDir::Files).filter("two").isEmpty(), qPrintable(effects.path()));
    QVERIFY(!QFile::exists(effects.filePath("nothing-here.js")));
}

void HostileCommandsTest::printsNoTerminalEscapes_data() {
    QTest::addColumn<QStringList>("arguments");
    // The title holds a terminal title sequence, a bell, a screen clear, a C1 control sequence
    // introducer, a line break before a made-up line and a right-to-left override.
    const QStringList calendar{"--calendar", path("escapes.ics")};
    QTest::newRow("status") << QStringList{"status", "--at", "2026-03-02T09:00:00Z"} + calendar;
    QTest::newRow("status --json") << QStringList{"status", "--json", "--at", "2026-03-02T09:50:00Z"} +
                                          calendar;
    for (const char* format : {"text", "waybar", "i3blocks"}) {
        QTest::addRow("status --follow --format %s", format)
            << QStringList{"status",   "--follow",
                           "--format", format,
                           "--at",     "2026-03-02T10:00:00Z",
                           "--until",  "2026-03-02T10:00:03Z"} +
                   calendar;
    }
    QTest::newRow("simulate") << QStringList{"simulate", "--from", "2026-03-02T09:50:00Z", "--to",
                                             "2026-03-02T10:02:00Z"} +
                                     calendar;
    QTest::newRow("simulate --json") << QStringList{"simulate", "--json",
                                                    "--from",   "2026-03-02T09:50:00Z",
                                                    "--to",     "2026-03-02T10:02:00Z"} +
                                            calendar;
}

void HostileCommandsTest::printsNoTerminalEscapes() {
    QFETCH(QStringList, arguments);
    const WendrelRun run = wendrel(arguments);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.contains("Plan"), run.out.constData());
    QVERIFY2(run.out.contains("review"), run.out.constData());
    for (const QByteArray& control : {QByteArray("\x1b"), QByteArray("\x07"), QByteArray("\r"),
                                      QByteArray("\xc2\x9b"), QByteArray("\xe2\x80\xae")}) {
        QVERIFY2(!run.out.contains(control) && !run.err.contains(control), run.out.toHex(' ').constData());
    }
    for (const QByteArray& line : run.out.split('\n') + run.err.split('\n')) {
        QVERIFY2(!line.trimmed().startsWith("Wendrel: forged line"), run.out.constData());
    }
}

// Under the usual umask 022 the settings (links with their secrets) and the data were readable by all.
void HostileCommandsTest::keepsItsFilesPrivate() {
    const mode_t saved = ::umask(022);
    const WendrelRun set = wendrel(
        {"settings", "set", "calendarSources", "https://calendar.example.com/private-s3cret/basic.ics"});
    const WendrelRun add = wendrel({"effects", "add", path("fine.js")});
    ::umask(saved);
    QVERIFY2(set.exitCode == 0, set.err.constData());
    QVERIFY2(add.exitCode == 0, add.err.constData());
    const QStringList effects = QDir(path("data/Wendrel/Effects")).entryList({"*.js"}, QDir::Files);
    QVERIFY(!effects.isEmpty());
    const QList<std::pair<QString, int>> expected{
        {"config/Wendrel", 0700},
        {"config/Wendrel/Wendrel.conf", 0600},
        {"data/Wendrel", 0700},
        {"data/Wendrel/Effects", 0700},
        {"data/Wendrel/Effects/" + effects.first(), 0600},
    };
    for (const auto& [name, mode] : expected) {
        struct stat status {};
        QVERIFY2(::lstat(QFile::encodeName(path(name)).constData(), &status) == 0, qPrintable(name));
        QVERIFY2(int(status.st_mode & 07777) == mode,
                 qPrintable(name + QStringLiteral(": %1").arg(status.st_mode & 07777, 0, 8)));
    }
}

void HostileCommandsTest::windowsNeedADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("tray program") << QStringList{"tray", "--demo"};
    QTest::newRow("preview") << QStringList{"preview", "edgeGlow"};
}

// Without any display the commands that show windows say so and fail, where the toolkit would abort.
void HostileCommandsTest::windowsNeedADisplay() {
    QFETCH(QStringList, arguments);
    const WendrelRun run = wendrel(arguments, {}, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.count("wendrel: no display to ") == 1, run.err.constData());
}

void HostileCommandsTest::drawsOffscreenWithoutAUsableDisplay_data() {
    QTest::addColumn<QString>("display");
    QTest::newRow("no display") << QString();
    QTest::newRow("a display nobody serves") << ":97";
}

void HostileCommandsTest::drawsOffscreenWithoutAUsableDisplay() {
    QFETCH(QString, display);
    QProcessEnvironment additions;
    QStringList removals{"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"};
    if (display.isEmpty()) {
        removals.append("DISPLAY");
    } else {
        additions.insert("DISPLAY", display);
    }
    const QString picture = path("edge-" + QString::number(display.isEmpty()) + ".png");
    const WendrelRun rendered = wendrel({"render", "edgeGlow", "--out", picture}, additions, removals);
    QCOMPARE(rendered.exitCode, 0);
    QVERIFY(QFile::exists(picture));

    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (!sandbox.isEmpty()) {
        additions.insert("QTWEBENGINE_DISABLE_SANDBOX", QString::fromLatin1(sandbox));
    }
    const WendrelRun checked =
        wendrel({"effect-check", path("fine.js"), "--seconds", "1"}, additions, removals);
    QVERIFY2(checked.exitCode == 0, checked.out + checked.err);
    QCOMPARE(checked.out, QByteArray("ready\n"));
}

QTEST_GUILESS_MAIN(HostileCommandsTest)
#include "tst_hostilecommands.moc"
