#include "customeffects/EffectHostMessages.h"

#include <QTest>
#include <cmath>

using namespace EffectHostMessages;

namespace {

CustomEffectState criticalRed() {
    return CustomEffectState{true, Instant::fromSecondsSince1970(1700000000.9), 120.0, QColor(255, 58, 47),
                             0.55};
}

} // namespace

// The lines between the tray program and the effects process.
class EffectHostMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void showComesBackAsSent_data();
    void showComesBackAsSent();
    void theStateTheScriptSeesIsKept_data();
    void theStateTheScriptSeesIsKept();
    void reportsComeBack();
    void rejectsWhatIsNoMessage_data();
    void rejectsWhatIsNoMessage();
};

void EffectHostMessagesTest::showComesBackAsSent_data() {
    QTest::addColumn<QList<ScreenPlace>>("screens");
    QTest::addColumn<QSize>("offscreenSize");
    QTest::newRow("two screens") << QList<ScreenPlace>{{QStringLiteral("DP-1"), QRect(0, 0, 2560, 1440)},
                                                       {QStringLiteral("HDMI-1"),
                                                        QRect(2560, -200, 1920, 1080)}}
                                 << QSize();
    QTest::newRow("a check offscreen") << QList<ScreenPlace>{} << QSize(1280, 720);
}

void EffectHostMessagesTest::showComesBackAsSent() {
    QFETCH(QList<ScreenPlace>, screens);
    QFETCH(QSize, offscreenSize);
    // A script whose text needs escaping: quotes, a line break, a tab, a line separator and a NUL.
    const QString source =
        QStringLiteral("Wendrel.register({ name: \"Tape \\u2028\", draw(ctx, s) {\n\t} }); // \"\u2028") +
        QChar(0) + QStringLiteral("é");
    const Show sent{CustomEffect::fromSource(QStringLiteral("tape"), source), criticalRed(), screens,
                    offscreenSize};
    const QByteArray line = show(sent);
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1);
    const std::optional<Message> received = parse(line.chopped(1));
    QVERIFY(received.has_value());
    QCOMPARE(received->kind, Kind::show);
    QCOMPARE(received->show, sent);
}

void EffectHostMessagesTest::theStateTheScriptSeesIsKept_data() {
    QTest::addColumn<CustomEffectState>("state");
    QTest::newRow("critical red") << criticalRed();
    QTest::newRow("warning orange") << CustomEffectState{false, Instant::fromSecondsSince1970(1772445600.25),
                                                         4.0, QColor(255, 149, 0), 1.0};
    QTest::newRow("a colour of another space") << CustomEffectState{
        false, Instant::fromSecondsSince1970(0), 1.0 / 3.0, QColor::fromHsvF(0.3, 0.7, 0.9), 0.1};
    QTest::newRow("not finite") << CustomEffectState{false, Instant::fromSecondsSince1970(qInf()), qQNaN(),
                                                     QColor(0, 0, 0), qInf()};
}

void EffectHostMessagesTest::theStateTheScriptSeesIsKept() {
    QFETCH(CustomEffectState, state);
    const std::optional<Message> received = parse(EffectHostMessages::state(state).chopped(1));
    QVERIFY(received.has_value());
    QCOMPARE(received->kind, Kind::state);
    // What the page is given, character for character.
    QCOMPARE(received->state.json(), state.json());
}

void EffectHostMessagesTest::reportsComeBack() {
    QCOMPARE(parse(ready().chopped(1))->kind, Kind::ready);
    QCOMPARE(parse(alive().chopped(1))->kind, Kind::alive);
    QCOMPARE(parse(hide().chopped(1))->kind, Kind::hide);
    QCOMPARE(parse(hidden().chopped(1))->kind, Kind::hidden);
    const QString message = QStringLiteral("draw failed: a\nb (line 4)");
    const std::optional<Message> failure = parse(failed(message).chopped(1));
    QCOMPARE(failure->kind, Kind::failed);
    QCOMPARE(failure->failure, message);
    // A long message is cut, and stays one line.
    const QByteArray longLine = failed(QString(100000, QLatin1Char('x')));
    QCOMPARE(longLine.count('\n'), 1);
    QCOMPARE(parse(longLine.chopped(1))->failure.size(), maximumMessageChars);
}

void EffectHostMessagesTest::rejectsWhatIsNoMessage_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("ready");
    QTest::newRow("not an object") << QByteArray("[\"ready\"]");
    QTest::newRow("unknown type") << QByteArray("{\"type\":\"quit\"}");
    QTest::newRow("show without a source")
        << QByteArray("{\"type\":\"show\",\"effect\":{\"id\":\"x\"},\"state\":"
                      "{\"color\":[0,0,0,65535]}}");
    QTest::newRow("state without a colour")
        << QByteArray("{\"type\":\"state\",\"state\":{\"critical\":true}}");
    QTest::newRow("too long") << QByteArray("{\"type\":\"ready\",\"x\":\"") +
                                     QByteArray(maximumLineBytes, 'x') + QByteArray("\"}");
}

void EffectHostMessagesTest::rejectsWhatIsNoMessage() {
    QFETCH(QByteArray, line);
    QVERIFY(!parse(line).has_value());
}

QTEST_MAIN(EffectHostMessagesTest)
#include "tst_effecthostmessages.moc"
