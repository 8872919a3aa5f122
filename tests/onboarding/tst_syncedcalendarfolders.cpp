#include "calendar/ics/SyncedCalendarFolders.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The calendars of vdirsyncer and khal, read from sample configuration files in a home folder made by
// the test.
class SyncedCalendarFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void find_data();
    void find();
    void unlisted_data();
    void unlisted();
    void globsAreBounded_data();
    void globsAreBounded();

private:
    QString home(const QString& relative) const { return home_->path() + QLatin1Char('/') + relative; }
    void makeFolder(const QString& relative) const { QVERIFY(QDir().mkpath(home(relative))); }
    void makeFile(const QString& relative,
                  const QByteArray& contents = "BEGIN:VCALENDAR\nEND:VCALENDAR\n") const;
    void installConfig(const QString& fixture, const QString& relative) const;
    SyncedCalendarFolders::Locations locations() const;

    std::unique_ptr<QTemporaryDir> home_;
};

Q_DECLARE_METATYPE(QList<SyncedCalendar>)

void SyncedCalendarFoldersTest::makeFile(const QString& relative, const QByteArray& contents) const {
    QVERIFY(QDir().mkpath(QFileInfo(home(relative)).absolutePath()));
    QFile file(home(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

void SyncedCalendarFoldersTest::installConfig(const QString& fixture, const QString& relative) const {
    makeFile(relative, Fixtures::text(QStringLiteral("onboarding/") + fixture).toUtf8());
}

SyncedCalendarFolders::Locations SyncedCalendarFoldersTest::locations() const {
    return {.home = home_->path(), .configHome = home(QStringLiteral(".config")), .vdirsyncerConfig = {}};
}

void SyncedCalendarFoldersTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    // What the sample configurations name, and a few things they must not pick up.
    makeFolder(QStringLiteral(".calendars/work/personal"));
    makeFolder(QStringLiteral(".contacts"));
    makeFile(QStringLiteral("calendars/holidays.ics"));
    makeFile(QStringLiteral("calendars/school.ics"));
    makeFolder(QStringLiteral("shared-calendars/board"));
    makeFolder(QStringLiteral("shared-calendars/team"));
    makeFolder(QStringLiteral("Calendar Files/family"));
    makeFolder(QStringLiteral("not-a-calendar"));
}

void SyncedCalendarFoldersTest::find_data() {
    QTest::addColumn<QStringList>("configs"); // fixture=path pairs, installed before the search
    QTest::addColumn<bool>("vdirsyncerByEnvironment");
    QTest::addColumn<QStringList>("expected"); // program:path relative to home

    const QStringList vdirsyncerFound{"vdirsyncer:.calendars/work", "vdirsyncer:calendars/holidays.ics",
                                      "vdirsyncer:calendars/school.ics"};
    const QStringList khalFound{"khal:shared-calendars/board", "khal:shared-calendars/team",
                                "khal:Calendar Files/family"};

    QTest::newRow("both, khal's calendar inside vdirsyncer's folder counted once")
        << QStringList{"vdirsyncer.conf=.config/vdirsyncer/config", "khal.conf=.config/khal/config"} << false
        << vdirsyncerFound + khalFound;
    QTest::newRow("khal alone keeps the calendar vdirsyncer would have covered")
        << QStringList{"khal.conf=.config/khal/config"} << false
        << QStringList{"khal:.calendars/work/personal"} + khalFound;
    QTest::newRow("older places in the home folder")
        << QStringList{"vdirsyncer.conf=.vdirsyncer/config", "khal.conf=.khal/khal.conf"} << false
        << vdirsyncerFound + khalFound;
    QTest::newRow("VDIRSYNCER_CONFIG names the file")
        << QStringList{"vdirsyncer.conf=elsewhere/sync.conf"} << true << vdirsyncerFound;
    QTest::newRow("no configuration") << QStringList{} << false << QStringList{};
}

void SyncedCalendarFoldersTest::find() {
    QFETCH(QStringList, configs);
    QFETCH(bool, vdirsyncerByEnvironment);
    QFETCH(QStringList, expected);

    for (const QString& config : configs) {
        installConfig(config.section(QLatin1Char('='), 0, 0), config.section(QLatin1Char('='), 1));
    }
    SyncedCalendarFolders::Locations where = locations();
    if (vdirsyncerByEnvironment) {
        where.vdirsyncerConfig = home(configs.first().section(QLatin1Char('='), 1));
    }
    QStringList found;
    for (const SyncedCalendar& calendar : SyncedCalendarFolders::find(where)) {
        found.append(calendar.program + QLatin1Char(':') +
                     QDir(home_->path()).relativeFilePath(calendar.path));
    }
    QCOMPARE(found, expected);
}

void SyncedCalendarFoldersTest::unlisted_data() {
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("expected"); // relative to home

    QTest::newRow("nothing listed") << QStringList{}
                                    << QStringList{".calendars/work", "shared-calendars/board"};
    QTest::newRow("listed by a path from home")
        << QStringList{"~/.calendars/work/"} << QStringList{"shared-calendars/board"};
    QTest::newRow("listed as a file link")
        << QStringList{"file://%1/shared-calendars/board"} << QStringList{".calendars/work"};
    QTest::newRow("a listed folder above covers it")
        << QStringList{"%1/shared-calendars"} << QStringList{".calendars/work"};
    QTest::newRow("a listed calendar inside covers it")
        << QStringList{"%1/.calendars/work/personal"} << QStringList{"shared-calendars/board"};
    QTest::newRow("a neighbour with a longer name does not")
        << QStringList{"%1/.calendars/workshop", "https://example.com/work.ics"}
        << QStringList{".calendars/work", "shared-calendars/board"};
}

void SyncedCalendarFoldersTest::unlisted() {
    QFETCH(QStringList, sources);
    QFETCH(QStringList, expected);

    qputenv("HOME", home_->path().toUtf8());
    for (QString& source : sources) {
        source.replace(QLatin1String("%1"), home_->path());
    }
    const QList<SyncedCalendar> found{
        {home(QStringLiteral(".calendars/work")), QStringLiteral("vdirsyncer")},
        {home(QStringLiteral("shared-calendars/board")), QStringLiteral("khal")}};
    QStringList result;
    for (const QString& path : SyncedCalendarFolders::unlisted(found, sources)) {
        result.append(QDir(home_->path()).relativeFilePath(path));
    }
    QCOMPARE(result, expected);
}

void SyncedCalendarFoldersTest::globsAreBounded_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected"); // relative to home

    QTest::newRow("plain path") << "%1/calendars/school.ics" << QStringList{"calendars/school.ics"};
    QTest::newRow("missing path") << "%1/calendars/none.ics" << QStringList{};
    QTest::newRow("wildcards in two places") << "%1/*-calendars/t*" << QStringList{"shared-calendars/team"};
    QTest::newRow("relative pattern") << "calendars/*" << QStringList{};
    QTest::newRow("too many wildcard components") << "%1/*/*/*/*" << QStringList{};
}

void SyncedCalendarFoldersTest::globsAreBounded() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);

    QStringList result;
    for (const QString& path :
         SyncedCalendarFolders::expandGlob(QString(pattern).replace(QLatin1String("%1"), home_->path()))) {
        result.append(QDir(home_->path()).relativeFilePath(path));
    }
    QCOMPARE(result, expected);
}

QTEST_GUILESS_MAIN(SyncedCalendarFoldersTest)
#include "tst_syncedcalendarfolders.moc"
