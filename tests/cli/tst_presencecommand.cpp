#include "platform/linux/HelperProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// `wendrel presence` as a user runs it, against the private Xvfb server the test runner starts, with
// windows of stand-in meeting applications; no session bus and no sound server.
class TestPresenceCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void jsonListsTheCallsOnTheDisplay();
    void withoutDisplayEverythingIsOff();
    void unknownArgumentIsAUsageError();

private:
    struct Run {
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
    };
    static Run wendrel(const QStringList& arguments, const QProcessEnvironment& environment);
};

namespace {

QProcessEnvironment quietDesktop() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse"));
    return environment;
}

} // namespace

TestPresenceCommand::Run TestPresenceCommand::wendrel(const QStringList& arguments,
                                                      const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WENDREL_EXECUTABLE), QStringList{QStringLiteral("presence")} + arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    return Run{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestPresenceCommand::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run through tests/support/with-xvfb");
}

void TestPresenceCommand::jsonListsTheCallsOnTheDisplay() {
    HelperProcess zoom(QStringLiteral(WENDREL_WINDOW_HELPER), QStringLiteral("zoom"),
                       {QStringLiteral("Zoom Meeting")});
    HelperProcess teams(QStringLiteral(WENDREL_WINDOW_HELPER), QStringLiteral("teams"),
                        {QStringLiteral("Weekly sync | Microsoft Teams")});
    QVERIFY(zoom.waitForLine(QStringLiteral("ready")));
    QVERIFY(teams.waitForLine(QStringLiteral("ready")));

    QJsonObject expectedCalls{{QStringLiteral("zoom"), QJsonArray{}},
                              {QStringLiteral("teams"), QJsonArray{QStringLiteral("Weekly sync")}}};
    QJsonObject result;
    QTRY_VERIFY_WITH_TIMEOUT(
        (result =
             QJsonDocument::fromJson(wendrel({QStringLiteral("--json")}, quietDesktop()).output).object(),
         result.value(QStringLiteral("calls")).toObject() == expectedCalls),
        10000);
    QCOMPARE(result.value(QStringLiteral("windowsReadable")), QJsonValue(true));
    QCOMPARE(result.value(QStringLiteral("trusted")), QJsonValue(false));
    QCOMPARE(result.value(QStringLiteral("unknownCall")), QJsonValue(false));
    QCOMPARE(result.value(QStringLiteral("presenting")), QJsonValue(false));
    QCOMPARE(result.value(QStringLiteral("microphoneInUse")), QJsonValue(false));

    const Run text = wendrel({}, quietDesktop());
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.output.contains("  Teams: \"Weekly sync\"\n"), text.output.constData());
    QVERIFY2(text.output.contains("  Zoom: (no title)\n"), text.output.constData());
}

void TestPresenceCommand::withoutDisplayEverythingIsOff() {
    QProcessEnvironment environment = quietDesktop();
    environment.remove(QStringLiteral("DISPLAY"));
    const Run run = wendrel({QStringLiteral("--json")}, environment);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject expected{
        {QStringLiteral("calls"), QJsonObject{}},   {QStringLiteral("unknownCall"), false},
        {QStringLiteral("presenting"), false},      {QStringLiteral("trusted"), false},
        {QStringLiteral("windowsReadable"), false}, {QStringLiteral("microphoneInUse"), false},
    };
    QCOMPARE(QJsonDocument::fromJson(run.output).object(), expected);
}

void TestPresenceCommand::unknownArgumentIsAUsageError() {
    const Run run = wendrel({QStringLiteral("--verbose")}, quietDesktop());
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.output.isEmpty());
    QVERIFY2(run.errors.contains("unknown argument \"--verbose\""), run.errors.constData());
}

QTEST_GUILESS_MAIN(TestPresenceCommand)
#include "tst_presencecommand.moc"
