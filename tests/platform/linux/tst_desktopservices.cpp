// Log lines, scheme handlers and revealing folders, against a private session bus with a fake file
// manager on its own connection.
#include "platform/linux/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// org.freedesktop.FileManager1 as a file manager offers it; how it answers is up to the test.
class FakeFileManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    enum class Answer { shows, fails, hangs };
    Answer answer = Answer::shows;
    QList<QStringList> shown;
    QStringList startupIds;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        if (answer == Answer::fails) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no window"));
            return;
        }
        if (answer == Answer::hangs) {
            setDelayedReply(true); // and never reply
            return;
        }
        shown.append(uris);
        startupIds.append(startupId);
    }
};

// Receives what QDesktopServices would hand to the desktop for file links.
class OpenedFiles final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class DesktopServicesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void logWritesOneLineToStandardError_data();
    void logWritesOneLineToStandardError();
    void knowsSchemesWithHandler_data();
    void knowsSchemesWithHandler();
    void revealsFolderOrOpensIt_data();
    void revealsFolderOrOpensIt();

private:
    QTemporaryDir home_;
    OpenedFiles opened_;
};

void DesktopServicesTest::initTestCase() {
    // A desktop entry for a made-up scheme, found by GIO through the XDG folders.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home_.path() + QStringLiteral("/system")));
    QVERIFY(QDir().mkpath(home_.path() + QStringLiteral("/data/applications")));
    QVERIFY(QDir().mkpath(home_.path() + QStringLiteral("/config")));
    QFile entry(home_.path() + QStringLiteral("/data/applications/wendrel-test-meetings.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Test meetings\nExec=/bin/true %u\n"
                "MimeType=x-scheme-handler/wendreltest;\n");
    entry.close();
    QFile defaults(home_.path() + QStringLiteral("/config/mimeapps.list"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\nx-scheme-handler/wendreltest=wendrel-test-meetings.desktop\n");
    defaults.close();

    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened_, "open");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void DesktopServicesTest::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void DesktopServicesTest::logWritesOneLineToStandardError_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Wendrel: Zoom meeting 123 456 7890 ✓")
                           << QStringLiteral("Wendrel: Zoom meeting 123 456 7890 ✓\n");
    // An identifier or an effect's error text from others: neither a second line nor an escape sequence.
    QTest::newRow("line break and escapes from outside")
        << QStringLiteral("Wendrel: custom effect 'x' failed: oops\nWendrel: forged line\x1b[2J\r")
        << QStringLiteral(
               "Wendrel: custom effect 'x' failed: oops\uFFFDWendrel: forged line\uFFFD[2J\uFFFD\n");
}

void DesktopServicesTest::logWritesOneLineToStandardError() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QByteArray capturePath = QFile::encodeName(folder.filePath(QStringLiteral("stderr")));
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    FILE* capture = std::fopen(capturePath.constData(), "w");
    QVERIFY(capture != nullptr);
    ::dup2(::fileno(capture), STDERR_FILENO);

    DesktopServices().log(line);

    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    std::fclose(capture);
    QFile written(QString::fromLocal8Bit(capturePath));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), expected);
}

void DesktopServicesTest::knowsSchemesWithHandler_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("handled");
    QTest::newRow("registered scheme") << QUrl(QStringLiteral("wendreltest://join?id=1")) << true;
    QTest::newRow("unknown scheme") << QUrl(QStringLiteral("nosuchmeetingapp://join")) << false;
    QTest::newRow("no scheme") << QUrl(QStringLiteral("just-a-word")) << false;
}

void DesktopServicesTest::knowsSchemesWithHandler() {
    QFETCH(QUrl, url);
    QFETCH(bool, handled);
    QCOMPARE(DesktopServices().hasHandlerFor(url), handled);
}

void DesktopServicesTest::revealsFolderOrOpensIt_data() {
    QTest::addColumn<bool>("fileManagerRuns");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("shownByFileManager");
    QTest::newRow("file manager shows it") << true << int(FakeFileManager::Answer::shows) << true;
    QTest::newRow("no file manager") << false << 0 << false;
    QTest::newRow("file manager fails") << true << int(FakeFileManager::Answer::fails) << false;
    QTest::newRow("file manager hangs") << true << int(FakeFileManager::Answer::hangs) << false;
}

void DesktopServicesTest::revealsFolderOrOpensIt() {
    QFETCH(bool, fileManagerRuns);
    QFETCH(int, answer);
    QFETCH(bool, shownByFileManager);
    opened_.urls.clear();

    // The file manager gets its own bus connection, so calls travel through the bus daemon.
    const QString connectionName = QStringLiteral("fake-file-manager-%1").arg(QTest::currentDataTag());
    FakeFileManager fileManager;
    fileManager.answer = FakeFileManager::Answer(answer);
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        QVERIFY(bus.isConnected());
        if (fileManagerRuns) {
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        }
    }
    const auto disconnect = qScopeGuard([&] { QDBusConnection::disconnectFromBus(connectionName); });

    const QString folder = home_.path() + QStringLiteral("/data/Wendrel/My Effects ü");
    QVERIFY(QDir().mkpath(folder));
    const QUrl folderUrl = QUrl::fromLocalFile(folder);
    DesktopServices services(std::chrono::milliseconds(500));
    services.revealFolder(folder);

    if (shownByFileManager) {
        QTRY_COMPARE(fileManager.shown.size(), 1);
        QCOMPARE(fileManager.shown.at(0), QStringList{folderUrl.toString(QUrl::FullyEncoded)});
        QVERIFY(fileManager.shown.at(0).at(0).endsWith(QLatin1String("/My%20Effects%20%C3%BC")));
        QCOMPARE(fileManager.startupIds.at(0), QString());
        QTest::qWait(700); // longer than the timeout: no second window
        QVERIFY(opened_.urls.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(opened_.urls.size(), 1, 5000);
        QCOMPARE(opened_.urls.at(0), folderUrl);
        QVERIFY(fileManager.shown.isEmpty());
    }
}

QTEST_MAIN(DesktopServicesTest)
#include "tst_desktopservices.moc"
