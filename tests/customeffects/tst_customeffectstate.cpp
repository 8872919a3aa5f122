/*
 * Checks two pieces of text that reach an effect page: the JSON of a state, and the HTML page
 * built around the scripts. Table rows feed the state and escaping tests, where whole strings are
 * compared, so key order and number format count as well as values. The page tests build a full
 * page from four texts with differently cased closing script tags in three of them, then look at
 * its start, its end, the escaped texts and their order. Nothing is shared between the tests, and
 * no window or web engine is started.
 */
#include "customeffects/CustomEffectPage.h"
#include "customeffects/CustomEffectState.h"

#include <QTest>

// The state text handed to effect pages, and the page text around the scripts.
class CustomEffectStateTest : public QObject {
    Q_OBJECT
private slots:
    void writesStateJson_data();
    void writesStateJson();
    void escapesScriptEnds_data();
    void escapesScriptEnds();
    void inlinesEveryScriptEscaped();
    void countsLineBreaksLikeHtml();
};

void CustomEffectStateTest::writesStateJson_data() {
    QTest::addColumn<bool>("critical");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("lead");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("intensity");
    QTest::addColumn<QString>("json");
    QTest::newRow("critical red")
        << true << 1700000000.9 << 120.0 << QColor(255, 0, 0) << 1.0
        << R"({"critical":true,"target":1700000000900,"lead":120.0,"intensity":1.0,"color":{"r":255,"g":0,"b":0}})";
    // The target goes from seconds to whole milliseconds by cutting off the fraction:
    // 1700000000.0015 s is 1700000000001.5 ms and is written as 1700000000001.
    QTest::newRow("wrap-up orange, fractions")
        << false << 1700000000.0015 << 4.0 << QColor(255, 149, 0) << 0.55
        << R"({"critical":false,"target":1700000000001,"lead":4.0,"intensity":0.55,"color":{"r":255,"g":149,"b":0}})";
    // -1.5555 s is -1555.5 ms. Truncation gives -1555, where rounding down would give -1556.
    QTest::newRow("before 1970 truncates towards zero")
        << false << -1.5555 << 0.1 << QColor(0, 0, 0) << 0.0
        << R"({"critical":false,"target":-1555,"lead":0.1,"intensity":0.0,"color":{"r":0,"g":0,"b":0}})";
    // Hue 0 at full saturation and value is pure red, so the components have to be written as RGB
    // whatever model the colour was given in.
    QTest::newRow("colour given in another model")
        << true << 0.0 << 120.0 << QColor::fromHsv(0, 255, 255) << 1.0
        << R"({"critical":true,"target":0,"lead":120.0,"intensity":1.0,"color":{"r":255,"g":0,"b":0}})";
    // JSON has no literal for NaN, so the lead becomes null and the rest of the object stays
    // parseable.
    QTest::newRow("a lead that is not a number stays valid JSON")
        << true << 0.0 << qQNaN() << QColor(1, 2, 3) << 1.0
        << R"({"critical":true,"target":0,"lead":null,"intensity":1.0,"color":{"r":1,"g":2,"b":3}})";
}

void CustomEffectStateTest::writesStateJson() {
    QFETCH(bool, critical);
    QFETCH(double, target);
    QFETCH(double, lead);
    QFETCH(QColor, color);
    QFETCH(double, intensity);
    QFETCH(QString, json);
    const CustomEffectState state{critical, Instant::fromSecondsSince1970(target), lead, color, intensity};
    QCOMPARE(state.json(), json);
}

void CustomEffectStateTest::escapesScriptEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    // An HTML parser ends a script element at this tag even inside a JavaScript string. The added
    // backslash hides the tag from it, while the string keeps its value because \/ means / there.
    QTest::newRow("lower case") << "a = '</script>';"
                                << "a = '<\\/script>';";
    // Only the part up to the tag name is replaced, and it comes out in lower case. What follows,
    // such as the space before the closing bracket, is kept.
    QTest::newRow("any case, every one") << "'</SCRIPT' + '</ScRiPt >'"
                                         << "'<\\/script' + '<\\/script >'";
    QTest::newRow("nothing to escape") << "x < y && '</scrip' && '/script'"
                                       << "x < y && '</scrip' && '/script'";
    // Escaping twice gives the same text as escaping once, because the backslash already breaks
    // the match.
    QTest::newRow("already escaped") << "'<\\/script>'"
                                     << "'<\\/script>'";
}

void CustomEffectStateTest::escapesScriptEnds() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(CustomEffectPage::escapeScriptEnd(text), escaped);
}

void CustomEffectStateTest::inlinesEveryScriptEscaped() {
    // The four texts are, in order, the two libraries, the state JSON and the effect script.
    const QString page = CustomEffectPage::build(
        {QStringLiteral("var THREE = '</Script>';"), QStringLiteral("var QWebChannel = '</script>';"),
         QStringLiteral("{\"critical\":false}"),
         QStringLiteral("Wendrel.register({ draw() { '</SCRIPT>'; } });")});
    QVERIFY(page.startsWith(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">\n")));
    QVERIFY(page.endsWith(QStringLiteral("</script>\n</body></html>")));
    QVERIFY(page.contains(QStringLiteral("<script>var THREE = '<\\/script>';")));
    QVERIFY(page.contains(QStringLiteral("var QWebChannel = '<\\/script>';")));
    QVERIFY(page.contains(QStringLiteral("\nwindow.__wendrelState = {\"critical\":false};\n")));
    QVERIFY(page.contains(QStringLiteral("<script>Wendrel.register({ draw() { '<\\/script>'; } });")));
    // Every script element closes where it should: only the page's own closing tags remain.
    QCOMPARE(page.count(QStringLiteral("</script>"), Qt::CaseInsensitive), 5);
    // Scripts run in page order, so the state has to be assigned before the effect script
    // registers.
    QVERIFY(page.indexOf(QStringLiteral("QWebChannel")) < page.indexOf(QStringLiteral("__wendrelState")));
    QVERIFY(page.indexOf(QStringLiteral("__wendrelState")) <
            page.indexOf(QStringLiteral("Wendrel.register({ draw")));
}

void CustomEffectStateTest::countsLineBreaksLikeHtml() {
    // A CR LF pair counts as one break, so the LF, the CR LF and the lone CR make three.
    QCOMPARE(CustomEffectPage::countLineBreaks(QStringLiteral("a\nb\r\nc\rd")), 3);
    QCOMPARE(CustomEffectPage::countLineBreaks(QString()), 0);
}

QTEST_GUILESS_MAIN(CustomEffectStateTest)
#include "tst_customeffectstate.moc"
