// The sharing row: the message on the clipboard and the two-second confirmation on a simulated clock.
#include "common/SimulatedClock.h"
#include "fakes/RecordingSystemServices.h"
#include "panel/ShareRowModel.h"

#include <QSignalSpy>
#include <QTest>

class ShareRowModelTest : public QObject {
    Q_OBJECT
private slots:
    void messageIsExact();
    void pressCopiesPlainTextAndConfirms();
    void eachPressSchedulesItsOwnReset();
};

// The whole text is compared, so any change of wording has to be made here too.
void ShareRowModelTest::messageIsExact() {
    const QString message = ShareRowModel::message();
    QCOMPARE(message,
             QStringLiteral("Always joining meetings a few minutes late? 🚨 Try Wendrel: it lights up "
                            "your screen before every meeting and gets you in on time. Download it "
                            "here: https://wendrel.app/download"));
    // The emoji is given by its code point, so this check does not depend on how the literal above
    // was typed or encoded.
    QVERIFY(message.contains(QString::fromUcs4(U"\U0001F6A8")));
    QVERIFY(message.endsWith(QStringLiteral(" https://wendrel.app/download")));
}

// The clock never advances in this test, so the confirmation cannot run out between the press and
// the checks.
void ShareRowModelTest::pressCopiesPlainTextAndConfirms() {
    RecordingSystemServices services;
    SimulatedClock clock(Instant::fromSecondsSince1970(1'800'000'000));
    ShareRowModel row(services, clock);
    QCOMPARE(row.title(), QStringLiteral("Share Wendrel with a late colleague"));
    QCOMPARE(row.symbol(), QStringLiteral("paperplane.fill"));
    QCOMPARE(row.tint(), QStringLiteral("pink"));

    row.press();

    QCOMPARE(services.clipboardWrites.size(), 1);
    QCOMPARE(services.clipboard, ClipboardItem::text(ShareRowModel::message()));
    QVERIFY(row.copied());
    QCOMPARE(row.title(), QStringLiteral("Copied link ✓"));
    QCOMPARE(row.symbol(), QStringLiteral("checkmark"));
    QCOMPARE(row.tint(), QStringLiteral("green"));
}

// Presses at 0 s and 1 s lead to resets at 2 s and 3 s. A later press does not extend a
// confirmation that is already showing.
void ShareRowModelTest::eachPressSchedulesItsOwnReset() {
    RecordingSystemServices services;
    const Instant start = Instant::fromSecondsSince1970(1'800'000'000);
    SimulatedClock clock(start);
    ShareRowModel row(services, clock);
    QSignalSpy changes(&row, &ShareRowModel::copiedChanged);

    row.press();
    clock.advanceTo(start + 1.0);
    row.press();
    QCOMPARE(services.clipboardWrites.size(), 2);

    // Just short of two seconds after the first press, the confirmation must still stand.
    clock.advanceTo(start + 1.999);
    QVERIFY(row.copied());
    // The first press's reset ends the confirmation, although the second press was a second later.
    clock.advanceTo(start + 2.0);
    QVERIFY(!row.copied());
    // One change came from the first press and one from its reset. The second press added none,
    // because copied was already true.
    QCOMPARE(changes.count(), 2);
    // The second reset changes nothing visible.
    clock.advanceTo(start + 3.0);
    QVERIFY(!row.copied());
    QCOMPARE(changes.count(), 2);

    // A press after both resets confirms again for its own two seconds.
    row.press();
    QVERIFY(row.copied());
    // The clock stood at 3 s when the row was pressed again, so this reset is due at 5 s.
    clock.advanceTo(start + 5.0);
    QVERIFY(!row.copied());
}

QTEST_GUILESS_MAIN(ShareRowModelTest)
#include "tst_sharerowmodel.moc"
