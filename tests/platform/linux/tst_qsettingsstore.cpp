#include "common/SettingsKeys.h"
#include "platform/linux/QSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

// Each case writes with one store and reads with a second one on the same file, as after a restart.
class QSettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void valuesSurviveRestart_data();
    void valuesSurviveRestart();
    void writtenFalseBeatsRegisteredTrueAfterRestart();
    void removalSurvivesRestart();
    void registeredDefaultsAreNeverWritten();
    void handEditedValueOfWrongTypeReadsAsAbsent();
    void defaultFileFollowsXdgConfigHome();
    void writesSignalTheirKey();
    void fileAndFolderArePrivate_data();
    void fileAndFolderArePrivate();
    void linkedFileKeepsItsLink();

private:
    QString fileName() const { return temporary_->path() + QStringLiteral("/Wendrel/Wendrel.conf"); }
    QByteArray fileContents() const;

    std::unique_ptr<QTemporaryDir> temporary_;
};

namespace {

int modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

} // namespace

void QSettingsStoreTest::init() {
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
}

QByteArray QSettingsStoreTest::fileContents() const {
    QFile file(fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void QSettingsStoreTest::valuesSurviveRestart_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("flag true") << "flag" << QVariant(true);
    QTest::newRow("flag false") << "flag" << QVariant(false);
    QTest::newRow("text") << "text" << QVariant(QStringLiteral("radar"));
    QTest::newRow("custom selection") << "text" << QVariant(QStringLiteral("custom:über-alarm"));
    QTest::newRow("empty text") << "text" << QVariant(QString());
    QTest::newRow("text with comma") << "text" << QVariant(QStringLiteral("a, b"));
    QTest::newRow("text with at sign") << "text" << QVariant(QStringLiteral("@Invalid()"));
    QTest::newRow("text that looks like a flag") << "text" << QVariant(QStringLiteral("true"));
    QTest::newRow("text over lines") << "text" << QVariant(QStringLiteral("one\ntwo = three;"));
    QTest::newRow("text of other scripts") << "text" << QVariant(QStringLiteral("日本語 ✓ Ünï"));
    QTest::newRow("instant") << "instant" << QVariant(1765879200.25);
    QTest::newRow("instant before 1970") << "instant" << QVariant(-86400.5);
    QTest::newRow("empty list") << "list" << QVariant(QStringList{});
    QTest::newRow("list of one") << "list" << QVariant(QStringList{"/home/me/work.ics"});
    QTest::newRow("list of one empty text") << "list" << QVariant(QStringList{""});
    QTest::newRow("list with commas") << "list" << QVariant(QStringList{"a,b", "https://x.test/c?d=1,2"});
}

void QSettingsStoreTest::valuesSurviveRestart() {
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    const QString key = QStringLiteral("someKey");
    {
        QSettingsStore first(fileName());
        // A registered default that must not show through the written value.
        first.registerDefaults({{key, kind == QLatin1String("list") ? QVariant(QStringList{"default"})
                                                                    : QVariant(QStringLiteral("default"))}});
        if (kind == QLatin1String("flag")) {
            first.setFlag(key, value.toBool());
        } else if (kind == QLatin1String("text")) {
            first.setText(key, value.toString());
        } else if (kind == QLatin1String("instant")) {
            first.setInstant(key, Instant::fromSecondsSince1970(value.toDouble()));
        } else {
            first.setList(key, value.toStringList());
        }
    }
    QSettingsStore second(fileName());
    second.registerDefaults({{key, kind == QLatin1String("list") ? QVariant(QStringList{"default"})
                                                                 : QVariant(QStringLiteral("default"))}});
    if (kind == QLatin1String("flag")) {
        QCOMPARE(second.flag(key), value.toBool());
    } else if (kind == QLatin1String("text")) {
        QCOMPARE(second.text(key), value.toString());
    } else if (kind == QLatin1String("instant")) {
        QCOMPARE(second.instant(key), Instant::fromSecondsSince1970(value.toDouble()));
    } else {
        QCOMPARE(second.list(key), value.toStringList());
    }
}

void QSettingsStoreTest::writtenFalseBeatsRegisteredTrueAfterRestart() {
    {
        QSettingsStore first(fileName());
        first.registerDefaults(SettingsKeys::registeredDefaults());
        QVERIFY(first.flag(QStringLiteral("keepTintDuringSnooze")));
        first.setFlag(QStringLiteral("keepTintDuringSnooze"), false);
        QVERIFY(!first.flag(QStringLiteral("keepTintDuringSnooze")));
    }
    QSettingsStore second(fileName());
    second.registerDefaults(SettingsKeys::registeredDefaults());
    QVERIFY(!second.flag(QStringLiteral("keepTintDuringSnooze")));
    QVERIFY(second.flag(QStringLiteral("quietWhilePresenting")));
    QVERIFY(!second.flag(QStringLiteral("autoJoinAtStart")));
}

void QSettingsStoreTest::removalSurvivesRestart() {
    {
        QSettingsStore first(fileName());
        first.setText(QStringLiteral("alertEffect"), QStringLiteral("radar"));
        first.setFlag(QStringLiteral("onboardingDone"), true);
    }
    {
        QSettingsStore second(fileName());
        QCOMPARE(second.text(QStringLiteral("alertEffect")), QStringLiteral("radar"));
        second.remove(QStringLiteral("alertEffect"));
    }
    QSettingsStore third(fileName());
    third.registerDefaults(SettingsKeys::registeredDefaults());
    QCOMPARE(third.text(QStringLiteral("alertEffect")), QStringLiteral("edgeGlow"));
    QVERIFY(third.flag(QStringLiteral("onboardingDone")));
}

void QSettingsStoreTest::registeredDefaultsAreNeverWritten() {
    {
        QSettingsStore store(fileName());
        store.registerDefaults(SettingsKeys::registeredDefaults());
        QVERIFY(store.flag(QStringLiteral("showDailyReport")));
        store.setFlag(QStringLiteral("onboardingDone"), true);
    }
    const QByteArray contents = fileContents();
    QVERIFY(contents.contains("onboardingDone=true"));
    QVERIFY(!contents.contains("showDailyReport"));
    QVERIFY(!contents.contains("alertEffect"));
}

void QSettingsStoreTest::handEditedValueOfWrongTypeReadsAsAbsent() {
    QVERIFY(QDir().mkpath(temporary_->path() + QStringLiteral("/Wendrel")));
    QFile file(fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nkeepTintDuringSnooze=maybe\nautoJoinAtStart=1\nlastReportDay=yesterday\n"
               "alertEffect=radar\n");
    file.close();
    QSettingsStore store(fileName());
    store.registerDefaults(SettingsKeys::registeredDefaults());
    QVERIFY(store.flag(QStringLiteral("keepTintDuringSnooze")));
    QVERIFY(!store.flag(QStringLiteral("autoJoinAtStart")));
    QVERIFY(!store.instant(QStringLiteral("lastReportDay")).has_value());
    QCOMPARE(store.text(QStringLiteral("alertEffect")), QStringLiteral("radar"));
}

void QSettingsStoreTest::defaultFileFollowsXdgConfigHome() {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temporary_->path()));
    {
        QCOMPARE(QSettingsStore::defaultFileName(), fileName());
        QSettingsStore store;
        store.setText(QStringLiteral("alertEffect"), QStringLiteral("flames"));
    }
    qputenv("XDG_CONFIG_HOME", saved);
    QVERIFY(fileContents().contains("alertEffect=flames"));
}

void QSettingsStoreTest::writesSignalTheirKey() {
    QSettingsStore store(fileName());
    QSignalSpy spy(&store, &Settings::changed);
    store.setFlag(QStringLiteral("showWeeklyReport"), false);
    store.remove(QStringLiteral("showWeeklyReport"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("showWeeklyReport"));
}

void QSettingsStoreTest::fileAndFolderArePrivate_data() {
    QTest::addColumn<bool>("earlier");
    QTest::newRow("first start") << false;
    QTest::newRow("folder and file of an earlier version") << true;
}

// The file holds subscription links with their secrets; the umask would let everyone read it.
void QSettingsStoreTest::fileAndFolderArePrivate() {
    QFETCH(bool, earlier);
    const mode_t saved = ::umask(022);
    const QString folder = temporary_->path() + QStringLiteral("/Wendrel");
    if (earlier) {
        QVERIFY(QDir().mkpath(folder));
        QFile old(fileName());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[General]\ncalendarSources=https://example.com/private-s3cret/basic.ics\n");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(fileName()).constData(), 0644) == 0);
    }
    {
        QSettingsStore store(fileName());
        QCOMPARE(modeOf(folder), 0700);
        store.setCalendarSources({QStringLiteral("https://example.com/private-s3cret/basic.ics")});
    }
    ::umask(saved);
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(fileName()), 0600);
}

// A dotfile manager's link to the settings file stays a link, and the file it points to is written.
void QSettingsStoreTest::linkedFileKeepsItsLink() {
    const QString target = temporary_->path() + QStringLiteral("/dotfiles/Wendrel.conf");
    QVERIFY(QDir().mkpath(temporary_->path() + QStringLiteral("/dotfiles")));
    QVERIFY(QDir().mkpath(temporary_->path() + QStringLiteral("/Wendrel")));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("[General]\nautoJoinAtStart=true\n");
    old.close();
    QVERIFY(QFile::link(target, fileName()));
    {
        QSettingsStore store(fileName());
        store.setText(QStringLiteral("alertEffect"), QStringLiteral("radar"));
    }
    QVERIFY(QFileInfo(fileName()).isSymLink());
    QCOMPARE(QFileInfo(fileName()).symLinkTarget(), target);
    QCOMPARE(modeOf(target), 0600);
    QSettingsStore reread(fileName());
    QCOMPARE(reread.text(QStringLiteral("alertEffect")), std::optional<QString>(QStringLiteral("radar")));
    QVERIFY(reread.autoJoinAtStart());
}

QTEST_GUILESS_MAIN(QSettingsStoreTest)
#include "tst_qsettingsstore.moc"
