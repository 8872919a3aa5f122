/*
 * Checks what the presence command reports with two call windows open, with no display, and with
 * an option it does not know. Helper processes put up the windows first; the command then runs
 * through wendrel() in the surroundings of quietDesktop(). The JSON must list an exact set of
 * calls, so other meeting windows on the display would break the test.
 */
#include "platform/linux/HelperProcess.h"
#include "support/WendrelProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
};

namespace {

// Dead addresses are given instead of unsetting the variables, because D-Bus and PulseAudio
// clients without them look in default places and could find the real bus or server.
QProcessEnvironment quietDesktop() {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse"));
    return environment;
}

WendrelRun wendrel(const QStringList& arguments, const QProcessEnvironment& additions,
                   const QStringList& removals = {}) {
    return runWendrel(QStringList{QStringLiteral("presence")} + arguments, additions, removals);
}

} // namespace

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

    // `Zoom Meeting` names no meeting, so that call is listed with an empty array; from `Weekly
    // sync | Microsoft Teams` the application's suffix is cut.
    QJsonObject expectedCalls{{QStringLiteral("zoom"), QJsonArray{}},
                              {QStringLiteral("teams"), QJsonArray{QStringLiteral("Weekly sync")}}};
    QJsonObject result;
    // Runs the command again until both calls show up, as a window may not be visible to it the
    // moment its helper is ready. The comma expression keeps the last answer in result for the
    // checks below.
    QTRY_VERIFY_WITH_TIMEOUT(
        (result = QJsonDocument::fromJson(wendrel({QStringLiteral("--json")}, quietDesktop()).out).object(),
         result.value(QStringLiteral("calls")).toObject() == expectedCalls),
        10000);
    QCOMPARE(result.value(QStringLiteral("windowsReadable")), QJsonValue(true));
    QCOMPARE(result.value(QStringLiteral("trusted")), QJsonValue(false));
    QCOMPARE(result.value(QStringLiteral("unknownCall")), QJsonValue(false));
    QCOMPARE(result.value(QStringLiteral("presenting")), QJsonValue(false));
    QCOMPARE(result.value(QStringLiteral("microphoneInUse")), QJsonValue(false));

    const WendrelRun text = wendrel({}, quietDesktop());
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.contains("  Teams: \"Weekly sync\"\n"), text.out.constData());
    // The empty array of the JSON becomes (no title) in the text.
    QVERIFY2(text.out.contains("  Zoom: (no title)\n"), text.out.constData());
}

void TestPresenceCommand::withoutDisplayEverythingIsOff() {
    const WendrelRun run = wendrel({QStringLiteral("--json")}, quietDesktop(), {QStringLiteral("DISPLAY")});
    QCOMPARE(run.exitCode, 0);
    // Without a display the command still succeeds, and each key is present with an empty or false
    // value, so readers of the JSON need no special case.
    const QJsonObject expected{
        {QStringLiteral("calls"), QJsonObject{}},   {QStringLiteral("unknownCall"), false},
        {QStringLiteral("presenting"), false},      {QStringLiteral("trusted"), false},
        {QStringLiteral("windowsReadable"), false}, {QStringLiteral("microphoneInUse"), false},
    };
    QCOMPARE(QJsonDocument::fromJson(run.out).object(), expected);
}

void TestPresenceCommand::unknownArgumentIsAUsageError() {
    const WendrelRun run = wendrel({QStringLiteral("--verbose")}, quietDesktop());
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains("unknown option '--verbose'"), run.err.constData());
}

QTEST_GUILESS_MAIN(TestPresenceCommand)
#include "tst_presencecommand.moc"
