#include "platform/linux/DesktopSettingsPages.h"

#include <QTest>

using Command = DesktopSettingsPages::Command;
Q_DECLARE_METATYPE(std::optional<Command>)

namespace {

DesktopSettingsPages::ProgramFinder installed(const QStringList& programs) {
    return [programs](const QString& program) { return programs.contains(program); };
}

const QStringList gnomeAndKde{"gnome-control-center", "systemsettings", "kcmshell6"};

} // namespace

// Which program opens the desktop's online accounts and accessibility settings: the running desktop's
// own first, the other's where only that one is installed, nothing without either.
class DesktopSettingsPagesTest : public QObject {
    Q_OBJECT

private slots:
    void onlineAccounts_data();
    void onlineAccounts();
    void accessibility_data();
    void accessibility();
    void missingProgramsOnlyLog();
};

void DesktopSettingsPagesTest::onlineAccounts_data() {
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<std::optional<Command>>("expected");

    const Command gnome{"gnome-control-center", {"online-accounts"}};
    QTest::newRow("GNOME") << "GNOME" << gnomeAndKde << std::optional(gnome);
    QTest::newRow("Ubuntu's GNOME") << "ubuntu:GNOME" << gnomeAndKde << std::optional(gnome);
    QTest::newRow("Plasma") << "KDE" << gnomeAndKde
                            << std::optional(Command{"systemsettings", {"kcm_kaccounts"}});
    QTest::newRow("Plasma 5 without systemsettings")
        << "KDE" << QStringList{"kcmshell5", "gnome-control-center"}
        << std::optional(Command{"kcmshell5", {"kcm_kaccounts"}});
    QTest::newRow("another desktop with KDE's settings only")
        << "XFCE" << QStringList{"kcmshell6"} << std::optional(Command{"kcmshell6", {"kcm_kaccounts"}});
    QTest::newRow("neither") << "XFCE" << QStringList{"xfce4-settings-manager"} << std::optional<Command>();
}

void DesktopSettingsPagesTest::onlineAccounts() {
    QFETCH(QString, desktop);
    QFETCH(QStringList, programs);
    QFETCH(std::optional<Command>, expected);
    QCOMPARE(DesktopSettingsPages::onlineAccountsCommand(desktop, installed(programs)), expected);
}

void DesktopSettingsPagesTest::accessibility_data() {
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<bool>("newPanel");
    QTest::addColumn<std::optional<Command>>("expected");

    QTest::newRow("GNOME 43") << "GNOME" << false
                              << std::optional(Command{"gnome-control-center", {"universal-access"}});
    QTest::newRow("GNOME 46") << "GNOME" << true
                              << std::optional(Command{"gnome-control-center", {"accessibility"}});
    QTest::newRow("Plasma") << "KDE" << false << std::optional(Command{"systemsettings", {"kcm_access"}});
}

void DesktopSettingsPagesTest::accessibility() {
    QFETCH(QString, desktop);
    QFETCH(bool, newPanel);
    QFETCH(std::optional<Command>, expected);
    QCOMPARE(DesktopSettingsPages::accessibilityCommand(desktop, installed(gnomeAndKde), newPanel), expected);
}

void DesktopSettingsPagesTest::missingProgramsOnlyLog() {
    qputenv("PATH", "/nonexistent");
    qputenv("XDG_DATA_DIRS", "/nonexistent");
    qputenv("XDG_DATA_HOME", "/nonexistent");
    QStringList lines;
    DesktopSettingsPages pages([&lines](const QString& line) { lines.append(line); });
    QVERIFY(!pages.openOnlineAccounts());
    QVERIFY(!pages.openAccessibilitySettings());
    QVERIFY(!pages.openCalendarApp());
    QCOMPARE(lines.size(), 3);
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith(QLatin1String("Wendrel: cannot open")), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(DesktopSettingsPagesTest)
#include "tst_desktopsettingspages.moc"
