// Wendrel's folders and files under the usual umask 022: made private, tightened when they were not,
// never loosened, and links kept as links.
#include "common/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of the file or folder itself (not what a link points to: lstat).
int modeOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return -1;
    }
    return static_cast<int>(status.st_mode & 07777);
}

bool makeWithMode(const QString& path, int mode, bool folder) {
    const QByteArray name = QFile::encodeName(path);
    if (folder) {
        if (!QDir().mkpath(path)) {
            return false;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("old\n") != 4) {
            return false;
        }
    }
    return ::chmod(name.constData(), static_cast<mode_t>(mode)) == 0;
}

// The id of a user other than the one running the tests, for files only root can give away.
constexpr uid_t someoneElse = 65534;

} // namespace

class PrivateFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ::umask(022); }
    void init() {
        scratch_ = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch_->isValid());
    }

    void newFoldersAreMadePrivate();
    void existingFoldersAndFilesAreTightened_data();
    void existingFoldersAndFilesAreTightened();
    void savedFilesArePrivate_data();
    void savedFilesArePrivate();
    void linkedFileIsSavedThroughItsLink();
    void someoneElsesFileIsLeftAlone();

private:
    QString path(const QString& name) const { return scratch_->path() + QLatin1Char('/') + name; }

    std::unique_ptr<QTemporaryDir> scratch_;
};

void PrivateFilesTest::newFoldersAreMadePrivate() {
    const QString folder = path(QStringLiteral("new/config/Wendrel"));
    QVERIFY(PrivateFiles::makeFolder(folder));
    for (const QString& made : {path("new"), path("new/config"), folder}) {
        QCOMPARE(modeOf(made), 0700);
    }
    QVERIFY(PrivateFiles::makeFolder(folder)); // already there
    // The folders it is in are left as they were.
    QVERIFY(::chmod(QFile::encodeName(path("new/config")).constData(), 0755) == 0);
    QVERIFY(PrivateFiles::makeFolder(folder + QStringLiteral("/Effects")));
    QCOMPARE(modeOf(folder + QStringLiteral("/Effects")), 0700);
    QCOMPARE(modeOf(path("new/config")), 0755);
    QVERIFY(!PrivateFiles::makeFolder(QStringLiteral("/proc/wendrel-cannot-be-made")));
}

void PrivateFilesTest::existingFoldersAndFilesAreTightened_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("folder an earlier version made") << true << 0755 << 0700;
    QTest::newRow("folder open to all") << true << 0777 << 0700;
    QTest::newRow("file an earlier version made") << false << 0644 << 0600;
    QTest::newRow("file readable by the group") << false << 0640 << 0600;
    // A folder shared on purpose, like /tmp, is no folder of Wendrel's.
    QTest::newRow("sticky folder") << true << 01777 << 01777;
    // Tightening never gives what was not there.
    QTest::newRow("read-only folder") << true << 0555 << 0500;
    QTest::newRow("read-only file") << false << 0444 << 0400;
}

void PrivateFilesTest::existingFoldersAndFilesAreTightened() {
    QFETCH(bool, folder);
    QFETCH(int, before);
    QFETCH(int, after);
    const QString target = path(QStringLiteral("target"));
    QVERIFY(makeWithMode(target, before, folder));
    if (folder) {
        QVERIFY(PrivateFiles::makeFolder(target));
    } else {
        QVERIFY(PrivateFiles::tighten(target));
    }
    QCOMPARE(modeOf(target), after);
    ::chmod(QFile::encodeName(target).constData(), 0700);
}

void PrivateFilesTest::savedFilesArePrivate_data() {
    QTest::addColumn<int>("before"); // -1: no file yet
    QTest::newRow("new file") << -1;
    QTest::newRow("file an earlier version made") << 0644;
}

void PrivateFilesTest::savedFilesArePrivate() {
    QFETCH(int, before);
    const QString file = path(QStringLiteral("punctuality.csv"));
    if (before >= 0) {
        QVERIFY(makeWithMode(file, before, false));
    }
    QCOMPARE(PrivateFiles::save(file, "key,title\n"), QString());
    QCOMPARE(modeOf(file), 0600);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("key,title\n"));
    QVERIFY(!PrivateFiles::save(path(QStringLiteral("no/such/folder/file")), "x").isEmpty());
}

// A dotfile manager links the file from its own folder: the link stays, the file it points to is
// written, private, in its place.
void PrivateFilesTest::linkedFileIsSavedThroughItsLink() {
    QVERIFY(QDir().mkpath(path(QStringLiteral("dotfiles"))));
    const QString target = path(QStringLiteral("dotfiles/Wendrel.conf"));
    QVERIFY(makeWithMode(target, 0644, false));
    const QString link = path(QStringLiteral("Wendrel.conf"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(PrivateFiles::tighten(link));
    QCOMPARE(modeOf(target), 0600);
    QCOMPARE(PrivateFiles::save(link, "[General]\n"), QString());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(modeOf(target), 0600);
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("[General]\n"));
}

// A link to a file or folder of another user's: its mode is theirs to choose.
void PrivateFilesTest::someoneElsesFileIsLeftAlone() {
    if (::geteuid() != 0) {
        QSKIP("only root can make a file of another user's");
    }
    for (const bool folder : {false, true}) {
        const QString target = path(folder ? QStringLiteral("theirs-folder") : QStringLiteral("theirs-file"));
        QVERIFY(makeWithMode(target, folder ? 0755 : 0644, folder));
        QCOMPARE(::chown(QFile::encodeName(target).constData(), someoneElse, someoneElse), 0);
        const QString link = target + QStringLiteral("-link");
        QVERIFY(QFile::link(target, link));
        QVERIFY(!PrivateFiles::tighten(link));
        QCOMPARE(modeOf(target), folder ? 0755 : 0644);
    }
}

QTEST_APPLESS_MAIN(PrivateFilesTest)
#include "tst_privatefiles.moc"
