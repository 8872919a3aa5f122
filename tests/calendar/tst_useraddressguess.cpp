#include "calendar/UserAddressGuess.h"

#include <QTest>

namespace {

CalendarEvent meeting(const QStringList& addresses, const QString& currentUser = {}) {
    CalendarEvent event;
    QList<CalendarAttendee> attendees;
    for (const QString& address : addresses) {
        attendees.append(CalendarAttendee{address, address == currentUser, ParticipantStatus::accepted});
    }
    event.attendees = attendees;
    return event;
}

} // namespace

class UserAddressGuessTest : public QObject {
    Q_OBJECT
private slots:
    void suggestsTheMostFrequentAttendees_data();
    void suggestsTheMostFrequentAttendees();
};

void UserAddressGuessTest::suggestsTheMostFrequentAttendees_data() {
    QTest::addColumn<QList<CalendarEvent>>("events");
    QTest::addColumn<QStringList>("suggested");
    const QString me = QStringLiteral("mailto:Me@Example.com");
    const QString ann = QStringLiteral("mailto:ann@example.com");
    const QString bob = QStringLiteral("bob@example.com");
    QTest::newRow("no events") << QList<CalendarEvent>{} << QStringList{};
    QTest::newRow("no attendees") << QList<CalendarEvent>{CalendarEvent{}, CalendarEvent{}} << QStringList{};
    // Found in one meeting only: not enough to tell.
    QTest::newRow("one meeting") << QList<CalendarEvent>{meeting({me, ann})} << QStringList{};
    QTest::newRow("most often, case and mailto ignored")
        << QList<CalendarEvent>{meeting({me, ann}), meeting({QStringLiteral("me@example.COM"), bob}),
                                meeting({me, bob, ann}), meeting({ann, me})}
        << QStringList{QStringLiteral("me@example.com")};
    QTest::newRow("ties kept in order of appearance")
        << QList<CalendarEvent>{meeting({bob, me}), meeting({me, bob})}
        << QStringList{bob, QStringLiteral("me@example.com")};
    QTest::newRow("listed twice in one meeting counts once")
        << QList<CalendarEvent>{meeting({ann, ann, me}), meeting({me})}
        << QStringList{QStringLiteral("me@example.com")};
    QTest::newRow("marked by the store comes first")
        << QList<CalendarEvent>{meeting({ann, bob}, bob), meeting({ann})}
        << QStringList{bob, QStringLiteral("ann@example.com")};
}

void UserAddressGuessTest::suggestsTheMostFrequentAttendees() {
    QFETCH(QList<CalendarEvent>, events);
    QFETCH(QStringList, suggested);
    QCOMPARE(UserAddressGuess::suggest(events), suggested);
}

QTEST_GUILESS_MAIN(UserAddressGuessTest)
#include "tst_useraddressguess.moc"
