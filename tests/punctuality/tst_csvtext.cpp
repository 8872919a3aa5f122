/*
 * Checks CSV text in both directions: TimelinessTracker::parseCSV turning text into rows, and
 * CsvText::quoteField writing a single field. Qt Test runs each slot once for every row that the
 * matching _data slot adds, and QFETCH finds the values by column name and type, so both must
 * agree with addColumn. The last pair of slots joins the two directions by quoting a field and
 * parsing it back.
 */
#include "punctuality/CsvText.h"
#include "punctuality/TimelinessTracker.h"

#include <QTest>

using Rows = QList<QStringList>;

class CsvTextTest : public QObject {
    Q_OBJECT
private slots:
    void parsesRows_data();
    void parsesRows();
    void quotesFieldsThatNeedIt_data();
    void quotesFieldsThatNeedIt();
    void quotedFieldsReadBack_data();
    void quotedFieldsReadBack();
};

void CsvTextTest::parsesRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("plain rows") << "a,b\nc,d\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("no final line end") << "a,b" << Rows{{"a", "b"}};
    QTest::newRow("CRLF line ends") << "a,b\r\nc\r\n" << Rows{{"a", "b"}, {"c"}};
    QTest::newRow("lone CR dropped") << "a\rb,c\n" << Rows{{"ab", "c"}};
    // A blank line is kept as a row with one empty field. Likewise a lone line end gives one such
    // row, while empty text gives no rows.
    QTest::newRow("blank line in the middle") << "a\n\nb\n" << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("empty fields") << ",,\n" << Rows{{"", "", ""}};
    QTest::newRow("empty text") << "" << Rows{};
    QTest::newRow("only a line end") << "\n" << Rows{{""}};
    QTest::newRow("quoted comma") << "\"x,y\",z\n" << Rows{{"x,y", "z"}};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",z\n" << Rows{{"say \"hi\"", "z"}};
    QTest::newRow("line feed in quotes") << "\"one\ntwo\",3\n" << Rows{{"one\ntwo", "3"}};
    QTest::newRow("CRLF in quotes kept") << "\"a\r\nb\"\n" << Rows{{"a\r\nb"}};
    QTest::newRow("quote in mid-field opens a section") << "ab\"c,d\"e,f\n" << Rows{{"abc,de", "f"}};
    QTest::newRow("closing quote then CRLF ends the row") << "\"a\"\r\nb\n" << Rows{{"a"}, {"b"}};
    // A quote that is never closed opens no section. It stays in the field as a character, and the
    // commas and line ends after it still separate, so a damaged row does not swallow those that
    // follow.
    QTest::newRow("unclosed quote is text, later rows kept") << "a,\"b,c\nd,e\n"
                                                             << Rows{{"a", "\"b", "c"}, {"d", "e"}};
    QTest::newRow("unclosed quote after closed sections") << "\"x\",\"y\ny\",\"z\nw\n"
                                                          << Rows{{"x", "y\ny", "\"z"}, {"w"}};
    QTest::newRow("section over a line end, then one left open") << "a,\"1\n2\"\nc,\"3\n"
                                                                 << Rows{{"a", "1\n2"}, {"c", "\"3"}};
    QTest::newRow("quote as last character ends the scan") << "a,\"b\"" << Rows{{"a", "b"}};
    QTest::newRow("opening quote at the very end") << "a,\"" << Rows{{"a", "\""}};
    QTest::newRow("non-ASCII text") << "k,Caf\u00e9 \u2615,x\n" << Rows{{"k", "Caf\u00e9 \u2615", "x"}};
}

void CsvTextTest::parsesRows() {
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QCOMPARE(TimelinessTracker::parseCSV(text), rows);
}

void CsvTextTest::quotesFieldsThatNeedIt_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("bare") << "Standup"
                          << "Standup";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces stay bare") << " padded "
                                      << " padded ";
    QTest::newRow("comma") << "Plan, review"
                           << "\"Plan, review\"";
    QTest::newRow("quote") << "The \"big\" one"
                           << "\"The \"\"big\"\" one\"";
    QTest::newRow("line feed") << "two\nlines"
                               << "\"two\nlines\"";
    // A carriage return needs quotes because the parser drops a bare one: a\rb without quotes
    // would read back as ab.
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
}

void CsvTextTest::quotesFieldsThatNeedIt() {
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(CsvText::quoteField(field), written);
}

void CsvTextTest::quotedFieldsReadBack_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("comma") << "a,b";
    // Three quotes are written as eight: each is doubled, and one is added at either end.
    QTest::newRow("quotes") << "\"\"\"";
    QTest::newRow("CRLF") << "x\r\ny";
    QTest::newRow("lone CR") << "x\ry";
    QTest::newRow("everything") << ",\"\n\r\n\"";
}

void CsvTextTest::quotedFieldsReadBack() {
    QFETCH(QString, field);
    // The field is written twice so that one copy ends at a comma and the other at a line end.
    const QString line = CsvText::quoteField(field) + QStringLiteral(",") + CsvText::quoteField(field) + "\n";
    // The outer parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    QCOMPARE(TimelinessTracker::parseCSV(line), (Rows{{field, field}}));
}

QTEST_GUILESS_MAIN(CsvTextTest)
#include "tst_csvtext.moc"
