// The script editor's JavaScript colouring and its editing keys, on a plain text document.
#include "customeffects/ui/editor/ScriptEditing.h"
#include "customeffects/ui/editor/ScriptHighlighter.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using Kind = ScriptHighlighter::Kind;
Q_DECLARE_METATYPE(Kind)

namespace {

// The kind whose colour the character at `position` has.
Kind kindAt(const QTextDocument& document, const ScriptHighlighter& highlighter, int position) {
    const QTextBlock block = document.findBlock(position);
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (inBlock < range.start || inBlock >= range.start + range.length) {
            continue;
        }
        for (const Kind kind : {Kind::keyword, Kind::number, Kind::string, Kind::comment, Kind::literal}) {
            if (range.format == highlighter.format(kind)) {
                return kind;
            }
        }
    }
    return Kind::plain;
}

enum class Key { tab, backtab, enter };

} // namespace

Q_DECLARE_METATYPE(Key)

class ScriptEditingTest : public QObject {
    Q_OBJECT
private slots:
    void coloursJavaScript_data();
    void coloursJavaScript();
    void followsTheScheme();
    void keysEditTheText_data();
    void keysEditTheText();
    void oneUndoTakesBackAnEdit();
    void findsLineStarts();
};

void ScriptEditingTest::coloursJavaScript_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("keyword") << QStringLiteral("const a = 1;") << QStringLiteral("const") << 0
                             << Kind::keyword;
    QTest::newRow("keyword in a string")
        << QStringLiteral("let t = \"const\";") << QStringLiteral("const") << 0 << Kind::string;
    QTest::newRow("escaped quote stays in the string")
        << QStringLiteral("x = \"a \\\" if\"; if") << QStringLiteral("if") << 0 << Kind::string;
    QTest::newRow("after the escaped string")
        << QStringLiteral("x = \"a \\\" if\"; if") << QStringLiteral("if") << 1 << Kind::keyword;
    QTest::newRow("line comment") << QStringLiteral("x = 1; // return") << QStringLiteral("return") << 0
                                  << Kind::comment;
    QTest::newRow("block comment over lines")
        << QStringLiteral("/* start\nreturn\n*/ return") << QStringLiteral("return") << 0 << Kind::comment;
    QTest::newRow("after the block comment")
        << QStringLiteral("/* start\nreturn\n*/ return") << QStringLiteral("return") << 1 << Kind::keyword;
    QTest::newRow("template literal over lines")
        << QStringLiteral("t = `a\nif\n` + if") << QStringLiteral("if") << 0 << Kind::string;
    QTest::newRow("after the template literal")
        << QStringLiteral("t = `a\nif\n` + if") << QStringLiteral("if") << 1 << Kind::keyword;
    QTest::newRow("a quote ends at the line end")
        << QStringLiteral("x = 'open\nif") << QStringLiteral("if") << 0 << Kind::keyword;
    QTest::newRow("number with exponent")
        << QStringLiteral("k = 1.5e-3;") << QStringLiteral("-3") << 0 << Kind::number;
    QTest::newRow("digits in a name") << QStringLiteral("x1 = 0;") << QStringLiteral("1") << 0 << Kind::plain;
    QTest::newRow("member named like a keyword")
        << QStringLiteral("s.default") << QStringLiteral("default") << 0 << Kind::plain;
    QTest::newRow("literal") << QStringLiteral("ok = true;") << QStringLiteral("true") << 0 << Kind::literal;
    QTest::newRow("word containing a keyword")
        << QStringLiteral("format = 1") << QStringLiteral("for") << 0 << Kind::plain;
}

void ScriptEditingTest::coloursJavaScript() {
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, occurrence);
    QFETCH(Kind, kind);
    QTextDocument document(text);
    ScriptHighlighter highlighter(&document);
    highlighter.rehighlight();
    qsizetype position = -1;
    for (int i = 0; i <= occurrence; ++i) {
        position = text.indexOf(word, position + 1);
        QVERIFY(position >= 0);
    }
    for (qsizetype i = position; i < position + word.size(); ++i) {
        QCOMPARE(kindAt(document, highlighter, static_cast<int>(i)), kind);
    }
}

void ScriptEditingTest::followsTheScheme() {
    QTextDocument document(QStringLiteral("return 'text'; // note"));
    ScriptEditing editing;
    editing.setTextDocument(&document);
    const ScriptHighlighter& highlighter = *editing.highlighter();
    const QTextCharFormat lightKeyword = highlighter.format(Kind::keyword);

    editing.setDark(true);
    // Each kind has its own colour in each scheme, and the dark ones differ from the light ones.
    QVERIFY(highlighter.format(Kind::keyword).foreground() != lightKeyword.foreground());
    for (const Kind a : {Kind::keyword, Kind::number, Kind::string, Kind::comment}) {
        for (const Kind b : {Kind::keyword, Kind::number, Kind::string, Kind::comment}) {
            QCOMPARE(highlighter.format(a).foreground() == highlighter.format(b).foreground(), a == b);
        }
    }
    QCOMPARE(kindAt(document, highlighter, 0), Kind::keyword);
    QCOMPARE(document.firstBlock().layout()->formats().constFirst().format,
             highlighter.format(Kind::keyword));
}

void ScriptEditingTest::keysEditTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<Key>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("tab at a line start")
        << QStringLiteral("abc") << 0 << 0 << Key::tab << QStringLiteral("  abc");
    QTest::newRow("tab to the next stop")
        << QStringLiteral("abc") << 3 << 3 << Key::tab << QStringLiteral("abc ");
    QTest::newRow("tab over lines") << QStringLiteral("a\nb\nc") << 0 << 3 << Key::tab
                                    << QStringLiteral("  a\n  b\nc");
    QTest::newRow("tab over lines, backwards")
        << QStringLiteral("a\nb\nc") << 4 << 2 << Key::tab << QStringLiteral("a\n  b\n  c");
    QTest::newRow("shift-tab over lines")
        << QStringLiteral("   a\n b\nc") << 0 << 6 << Key::backtab << QStringLiteral(" a\nb\nc");
    QTest::newRow("shift-tab without indentation")
        << QStringLiteral("a") << 1 << 1 << Key::backtab << QStringLiteral("a");
    QTest::newRow("return keeps the indentation")
        << QStringLiteral("  foo") << 5 << 5 << Key::enter << QStringLiteral("  foo\n  ");
    QTest::newRow("return over a selection")
        << QStringLiteral("\tfoo bar") << 4 << 8 << Key::enter << QStringLiteral("\tfoo\n\t");
}

void ScriptEditingTest::keysEditTheText() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(Key, key);
    QFETCH(QString, after);
    QTextDocument document(text);
    ScriptEditing editing;
    editing.setTextDocument(&document);
    switch (key) {
    case Key::tab:
        editing.indent(start, end);
        break;
    case Key::backtab:
        editing.unindent(start, end);
        break;
    case Key::enter:
        editing.newLine(start, end);
        break;
    }
    QCOMPARE(document.toPlainText(), after);
}

void ScriptEditingTest::oneUndoTakesBackAnEdit() {
    QTextDocument document(QStringLiteral("one\ntwo\nthree"));
    ScriptEditing editing;
    editing.setTextDocument(&document);
    editing.indent(0, 9);
    QCOMPARE(document.toPlainText(), QStringLiteral("  one\n  two\n  three"));
    document.undo();
    QCOMPARE(document.toPlainText(), QStringLiteral("one\ntwo\nthree"));

    editing.replaceText(QStringLiteral("pasted\ncode\n"));
    QCOMPARE(document.toPlainText(), QStringLiteral("pasted\ncode\n"));
    document.undo();
    QCOMPARE(document.toPlainText(), QStringLiteral("one\ntwo\nthree"));
    document.redo();
    QCOMPARE(document.toPlainText(), QStringLiteral("pasted\ncode\n"));

    editing.forgetUndo();
    QVERIFY(!document.isUndoAvailable());
}

void ScriptEditingTest::findsLineStarts() {
    QTextDocument document(QStringLiteral("a\nbb\nc"));
    ScriptEditing editing;
    editing.setTextDocument(&document);
    QCOMPARE(editing.lineStart(1), 0);
    QCOMPARE(editing.lineStart(3), 5);
    QCOMPARE(editing.lineStart(4), -1);
    QCOMPARE(editing.lineStart(0), -1);
    QCOMPARE(ScriptEditing::lineNumbers(3), QStringLiteral("1\n2\n3"));
}

QTEST_MAIN(ScriptEditingTest)
#include "tst_scriptediting.moc"
