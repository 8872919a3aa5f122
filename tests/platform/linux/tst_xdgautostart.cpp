// "Start with computer" as an XDG autostart entry, in temporary autostart folders.
#include "platform/linux/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class XdgAutostartTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void enableWritesAnEntryTheValidatorAccepts_data();
    void enableWritesAnEntryTheValidatorAccepts();
    void disableRemovesTheEntry();
    void switchedOffEntriesReadAsOff_data();
    void switchedOffEntriesReadAsOff();
    void systemEntryAppliesUntilTheUserHidesIt();
    void refusedWriteReportsTheSystemError_data();
    void refusedWriteReportsTheSystemError();
    void defaultFolderIsInTheConfigHome();

private:
    QString userFolder() const { return home_->path() + QStringLiteral("/config/autostart"); }
    QString systemFolder() const { return home_->path() + QStringLiteral("/etc/xdg/autostart"); }
    XdgAutostart autostart(const QString& program = QStringLiteral("/usr/bin/wendrel")) const {
        return XdgAutostart(program, userFolder(), {systemFolder()});
    }
    void writeEntry(const QString& folder, const QByteArray& text) const;
    static QString setEnabled(XdgAutostart& item, bool enabled);

    std::unique_ptr<QTemporaryDir> home_;
};

void XdgAutostartTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
}

void XdgAutostartTest::writeEntry(const QString& folder, const QByteArray& text) const {
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/app.wendrel.Wendrel.desktop"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString XdgAutostartTest::setEnabled(XdgAutostart& item, bool enabled) {
    QString outcome = QStringLiteral("(not called)");
    item.setEnabled(enabled, [&outcome](const QString& error) { outcome = error; });
    return outcome;
}

void XdgAutostartTest::enableWritesAnEntryTheValidatorAccepts_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("execLine");
    QTest::newRow("plain path") << QStringLiteral("/usr/bin/wendrel")
                                << QByteArray("Exec=/usr/bin/wendrel\n");
    QTest::newRow("space and dollar")
        << QStringLiteral("/opt/My Apps/$wendrel") << QByteArray("Exec=\"/opt/My Apps/\\\\$wendrel\"\n");
    QTest::newRow("percent") << QStringLiteral("/opt/100%/wendrel")
                             << QByteArray("Exec=/opt/100%%/wendrel\n");
}

void XdgAutostartTest::enableWritesAnEntryTheValidatorAccepts() {
    QFETCH(QString, program);
    QFETCH(QByteArray, execLine);
    XdgAutostart item = autostart(program);
    QVERIFY(!item.isEnabled());

    QCOMPARE(setEnabled(item, true), QString());

    QVERIFY(item.isEnabled());
    QCOMPARE(item.userEntryPath(), userFolder() + QStringLiteral("/app.wendrel.Wendrel.desktop"));
    QFile file(item.userEntryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains(execLine), text.constData());
    QVERIFY(text.contains("X-GNOME-Autostart-enabled=true\n"));
    QVERIFY(!text.contains("Hidden"));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) {
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
    }
    QProcess validate;
    validate.start(validator, {item.userEntryPath()});
    QVERIFY(validate.waitForFinished(10000));
    const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitCode() == 0 && !report.contains("error"), report.constData());
}

void XdgAutostartTest::disableRemovesTheEntry() {
    XdgAutostart item = autostart();
    QCOMPARE(setEnabled(item, true), QString());
    QCOMPARE(setEnabled(item, false), QString());
    QVERIFY(!QFile::exists(item.userEntryPath()));
    QVERIFY(!item.isEnabled());
    // Disabling what is not there is no failure.
    QCOMPARE(setEnabled(item, false), QString());
}

void XdgAutostartTest::switchedOffEntriesReadAsOff_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("enabled");
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Wendrel\nExec=wendrel\n";
    QTest::newRow("plain") << head << true;
    QTest::newRow("hidden") << head + "Hidden=true\n" << false;
    QTest::newRow("hidden false") << head + "Hidden=false\n" << true;
    QTest::newRow("disabled for GNOME") << head + "X-GNOME-Autostart-enabled=false\n" << false;
    // Keys of other groups are not the entry's.
    QTest::newRow("hidden in another group") << head + "[Desktop Action quit]\nHidden=true\n" << true;
    // Made as a named pipe with no writer, which held the settings in open().
    QTest::newRow("a pipe") << QByteArray() << false;
}

void XdgAutostartTest::switchedOffEntriesReadAsOff() {
    QFETCH(QByteArray, text);
    QFETCH(bool, enabled);
    if (text.isEmpty()) {
        QVERIFY(QDir().mkpath(userFolder()));
        const QString entry = userFolder() + QStringLiteral("/app.wendrel.Wendrel.desktop");
        QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
    } else {
        writeEntry(userFolder(), text);
    }
    QCOMPARE(autostart().isEnabled(), enabled);
}

void XdgAutostartTest::systemEntryAppliesUntilTheUserHidesIt() {
    writeEntry(systemFolder(), XdgAutostart::entryText(QStringLiteral("/usr/bin/wendrel")));
    XdgAutostart item = autostart();
    QVERIFY(item.isEnabled());

    QCOMPARE(setEnabled(item, false), QString());
    QVERIFY(!item.isEnabled());
    QFile entry(item.userEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("Hidden=true\n"));

    // Enabling again replaces the hidden entry.
    QCOMPARE(setEnabled(item, true), QString());
    QVERIFY(item.isEnabled());
}

void XdgAutostartTest::refusedWriteReportsTheSystemError_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("a file where the folder belongs") << false;
}

void XdgAutostartTest::refusedWriteReportsTheSystemError() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder) {
        if (geteuid() == 0) {
            QSKIP("the superuser writes into read-only folders");
        }
        QVERIFY(QDir().mkpath(userFolder()));
        QVERIFY(QFile::setPermissions(userFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        QVERIFY(QDir().mkpath(home_->path() + QStringLiteral("/config")));
        QFile blocker(userFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    XdgAutostart item = autostart();

    const QString error = setEnabled(item, true);

    QVERIFY2(!error.isEmpty() && error != QLatin1String("(not called)"), qPrintable(error));
    QVERIFY(!item.isEnabled());
    if (readOnlyFolder) {
        QVERIFY2(error.contains(QLatin1String("denied"), Qt::CaseInsensitive), qPrintable(error));
        QFile::setPermissions(userFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void XdgAutostartTest::defaultFolderIsInTheConfigHome() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->path() + QStringLiteral("/config")));
    const XdgAutostart item(QStringLiteral("/usr/bin/wendrel"));
    QCOMPARE(item.userEntryPath(), userFolder() + QStringLiteral("/app.wendrel.Wendrel.desktop"));
    qunsetenv("XDG_CONFIG_HOME");
}

QTEST_GUILESS_MAIN(XdgAutostartTest)
#include "tst_xdgautostart.moc"
