/*
 * Checks the two tables of quotations, and the arithmetic that picks a row for a period number.
 * Even numbers read the serious table and odd ones the funny table, and within a table each
 * further period moves seven rows on and wraps at forty. The tests first pin the tables' contents,
 * then the order in which rows come up, and last the extreme numbers. They share no state, so they
 * can run alone or in another order.
 */
#include "punctuality/Quotes.h"

#include <QSet>
#include <QTest>
#include <limits>

class QuotesTest : public QObject {
    Q_OBJECT
private slots:
    void tablesHaveFortyRowsOfTheirKind();
    void firstRowsFollowTheDescribedShape();
    void consecutiveNumbersAlternateTables();
    void everyRowIsUsedBeforeAnyRepeats_data();
    void everyRowIsUsedBeforeAnyRepeats();
    void anyNumberGivesAValidRow();
};

void QuotesTest::tablesHaveFortyRowsOfTheirKind() {
    for (const bool funny : {false, true}) {
        const std::vector<Quote>& table = funny ? Quotes::funny() : Quotes::serious();
        QCOMPARE(int(table.size()), 40);
        QSet<QString> texts;
        int house = 0;
        for (const Quote& quote : table) {
            QCOMPARE(quote.funny, funny);
            QVERIFY2(!quote.text.trimmed().isEmpty() && !quote.author.trimmed().isEmpty(),
                     qPrintable(quote.text));
            QVERIFY2(!texts.contains(quote.text), qPrintable(quote.text));
            texts.insert(quote.text);
            // Counts the rows credited to the program itself: exactly ten in the funny table and
            // none in the serious one, so adding or removing one fails the test.
            house += quote.author == QLatin1String("Wendrel") ? 1 : 0;
        }
        QCOMPARE(house, funny ? 10 : 0);
    }
}

void QuotesTest::firstRowsFollowTheDescribedShape() {
    QCOMPARE(Quotes::serious().at(0), (Quote{"Time and tide wait for no man.", "Proverb", false}));
    QCOMPARE(Quotes::serious().at(1), (Quote{"The early bird catches the worm.", "Proverb", false}));
}

void QuotesTest::consecutiveNumbersAlternateTables() {
    for (qint64 n = -100; n < 100; ++n) {
        // The remainder of a negative odd number is -1 in C++, so the test is for "not 0" and not
        // for 1.
        QCOMPARE(Quotes::quote(n).funny, n % 2 != 0);
    }
    // Within a table every second period moves seven rows on.
    QCOMPARE(Quotes::quote(0), Quotes::serious().at(0));
    QCOMPARE(Quotes::quote(2), Quotes::serious().at(7));
    QCOMPARE(Quotes::quote(3), Quotes::funny().at(7));
    // Period 12 is the sixth step in the serious table: 6 * 7 = 42, which wraps to row 2.
    QCOMPARE(Quotes::quote(12), Quotes::serious().at(2));
}

void QuotesTest::everyRowIsUsedBeforeAnyRepeats_data() {
    QTest::addColumn<qint64>("first");
    QTest::newRow("from 2001") << qint64(0);
    QTest::newRow("today's days") << qint64(9115);
    QTest::newRow("before 2001") << qint64(-80);
    // Covers -41 to 38. Halving toward zero would send -1 and 1 to the same step, and a row would
    // come up twice.
    QTest::newRow("across zero") << qint64(-41);
}

void QuotesTest::everyRowIsUsedBeforeAnyRepeats() {
    QFETCH(qint64, first);
    // 80 consecutive periods: 40 of each parity, each landing on a different row of its table.
    QSet<int> rows[2];
    for (qint64 n = first; n < first + 80; ++n) {
        const int row = Quotes::rowIndex(n, 40);
        QVERIFY(row >= 0 && row < 40);
        rows[n % 2 != 0 ? 1 : 0].insert(row);
    }
    QCOMPARE(rows[0].size(), 40);
    QCOMPARE(rows[1].size(), 40);
}

void QuotesTest::anyNumberGivesAValidRow() {
    // The smallest number has no positive counterpart, so a row index found by negating it would
    // overflow.
    for (const qint64 n : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min() + 1,
                           qint64(-1), std::numeric_limits<qint64>::max()}) {
        const int row = Quotes::rowIndex(n, 40);
        QVERIFY(row >= 0 && row < 40);
        QVERIFY(!Quotes::quote(n).text.isEmpty());
    }
}

QTEST_GUILESS_MAIN(QuotesTest)
#include "tst_quotes.moc"
