// Outside text on its way to a terminal, the log or a JSON reader: what each cleaner lets through.
#include "common/PlainText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class PlainTextTest : public QObject {
    Q_OBJECT
private slots:
    void cleansControls_data();
    void cleansControls();
    void escapedJsonIsTheSameDocument();
};

namespace {

const QString replaced = QString(QChar::ReplacementCharacter);

} // namespace

void PlainTextTest::cleansControls_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oneLine");
    QTest::addColumn<QString>("lines");
    QTest::newRow("plain, accents and emoji")
        << QStringLiteral("Café ☕ 😀") << QStringLiteral("Café ☕ 😀") << QStringLiteral("Café ☕ 😀");
    QTest::newRow("terminal title and bell")
        << QStringLiteral("Plan\x1b]0;owned\x07") << QStringLiteral("Plan") + replaced + "]0;owned" + replaced
        << QStringLiteral("Plan") + replaced + "]0;owned" + replaced;
    QTest::newRow("C1 control sequence introducer and DEL")
        << QStringLiteral("a\u009b31mb\u007f") << QStringLiteral("a") + replaced + "31mb" + replaced
        << QStringLiteral("a") + replaced + "31mb" + replaced;
    QTest::newRow("line feed and carriage return forging a log line")
        << QStringLiteral("x\r\nWendrel: forged line")
        << QStringLiteral("x") + replaced + replaced + "Wendrel: forged line"
        << QStringLiteral("x") + replaced + "\nWendrel: forged line";
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a") + replaced + "b"
                         << QStringLiteral("a\tb");
    QTest::newRow("Unicode line separator")
        << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a") + replaced + "b" + replaced + "c"
        << QStringLiteral("a") + replaced + "b" + replaced + "c";
    QTest::newRow("bidirectional override and isolate")
        << QStringLiteral("invoice\u202Efdp.exe\u2066x\u2069")
        << QStringLiteral("invoice") + replaced + "fdp.exe" + replaced + "x" + replaced
        << QStringLiteral("invoice") + replaced + "fdp.exe" + replaced + "x" + replaced;
    // Marks only set the direction of neutral characters; Hebrew and Arabic titles use them.
    QTest::newRow("right-to-left mark kept")
        << QStringLiteral("שלום\u200F!") << QStringLiteral("שלום\u200F!") << QStringLiteral("שלום\u200F!");
}

void PlainTextTest::cleansControls() {
    QFETCH(QString, text);
    QFETCH(QString, oneLine);
    QFETCH(QString, lines);
    QCOMPARE(PlainText::oneLine(text), oneLine);
    QCOMPARE(PlainText::lines(text), lines);
}

void PlainTextTest::escapedJsonIsTheSameDocument() {
    const QJsonObject object{
        {QStringLiteral("title"), QStringLiteral("a\x1b[2J\u009b31m\u007f\u202E\u2028b\nc")},
        {QStringLiteral("nested"), QJsonObject{{QStringLiteral("x"), QStringLiteral("\u0085")}}}};
    for (const auto format : {QJsonDocument::Compact, QJsonDocument::Indented}) {
        const QByteArray escaped = PlainText::escapedJson(QJsonDocument(object).toJson(format));
        for (const QByteArray& raw :
             {QByteArray("\x1b"), QByteArray("\x7f"), QByteArray("\xc2\x9b"), QByteArray("\xc2\x85"),
              QByteArray("\xe2\x80\xae"), QByteArray("\xe2\x80\xa8")}) {
            QVERIFY2(!escaped.contains(raw), escaped.constData());
        }
        QJsonParseError error;
        const QJsonDocument read = QJsonDocument::fromJson(escaped, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(read.object(), object);
    }
}

QTEST_APPLESS_MAIN(PlainTextTest)
#include "tst_plaintext.moc"
