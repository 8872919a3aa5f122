// The desktop's calendars in the settings' Calendars list, over a listing the test writes itself.
#include "calendar/DesktopCalendarsModel.h"
#include "common/Settings.h"

#include <QSignalSpy>
#include <QTest>

namespace {

CalendarListing desktopCalendar(const QString& identifier, const QString& account, const QString& name,
                                CalendarListing::State state, const QString& problem = {}) {
    CalendarListing listing;
    listing.origin = CalendarListing::Origin::desktop;
    listing.identifier = identifier;
    listing.account = account;
    listing.name = name;
    listing.included = state != CalendarListing::State::notIncluded;
    listing.state = state;
    listing.problem = problem;
    return listing;
}

// What a row shows: "name|account|included or left out|note".
QStringList shown(const DesktopCalendarsModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto value = [&model, row](int role) { return model.data(model.index(row), role); };
        rows.append(QStringList{value(DesktopCalendarsModel::NameRole).toString(),
                                value(DesktopCalendarsModel::AccountRole).toString(),
                                value(DesktopCalendarsModel::IncludedRole).toBool() ? "included" : "left out",
                                value(DesktopCalendarsModel::NoteRole).toString()}
                        .join('|'));
    }
    return rows;
}

QList<CalendarListing> sampleListing() {
    CalendarListing file;
    file.origin = CalendarListing::Origin::file;
    file.name = "~/team.ics";
    file.included = true;
    file.state = CalendarListing::State::open;
    return {
        desktopCalendar("work-uid", "ann@example.com", "Work", CalendarListing::State::open),
        desktopCalendar("birthdays-uid", "On This Computer", "Birthdays",
                        CalendarListing::State::notIncluded),
        desktopCalendar("team-uid", "ann@example.com", "Team", CalendarListing::State::failed, "timed out"),
        file,
    };
}

} // namespace

class DesktopCalendarsModelTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheListingAndTheSettings_data();
    void rowsFollowTheListingAndTheSettings();
    void includingAndLeavingOutWriteOnlyTheExclusionList();
    void refreshSignalsOnlyAChangedListing();
    void rowsChangeInPlaceOrAreReset();
    void thunderbirdCalendarsAreSwitchedOnFromTheirRows();
};

void DesktopCalendarsModelTest::rowsFollowTheListingAndTheSettings_data() {
    QTest::addColumn<bool>("desktopCalendars");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("every calendar included, files and links left to their own list")
        << true << QStringList{}
        << QStringList{"Work|ann@example.com|included|",
                       "Birthdays|On This Computer|included|Switched off in the desktop's calendar settings",
                       "Team|ann@example.com|included|Cannot be opened: timed out"};
    QTest::newRow("left out by the user, with no note on why it is not read")
        << true << QStringList{"work-uid", "team-uid", "gone-uid"}
        << QStringList{"Work|ann@example.com|left out|",
                       "Birthdays|On This Computer|included|Switched off in the desktop's calendar settings",
                       "Team|ann@example.com|left out|"};
    QTest::newRow("desktop calendars switched off") << false << QStringList{} << QStringList{};
}

void DesktopCalendarsModelTest::rowsFollowTheListingAndTheSettings() {
    QFETCH(bool, desktopCalendars);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, rows);
    MemorySettings settings;
    settings.setDesktopCalendars(desktopCalendars);
    settings.setExcludedDesktopCalendars(excluded);
    const DesktopCalendarsModel model(settings, sampleListing);
    QCOMPARE(shown(model), rows);
}

void DesktopCalendarsModelTest::includingAndLeavingOutWriteOnlyTheExclusionList() {
    MemorySettings settings;
    settings.setDesktopCalendars(true);
    settings.setExcludedDesktopCalendars({"elsewhere-uid"});
    DesktopCalendarsModel model(settings, sampleListing);
    QSignalSpy changed(&model, &DesktopCalendarsModel::calendarsChanged);

    model.setIncluded("work-uid", false);
    QCOMPARE(settings.excludedDesktopCalendars(), (QStringList{"elsewhere-uid", "work-uid"}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shown(model).first(), "Work|ann@example.com|left out|");

    // Leaving it out twice stores it once.
    model.setIncluded("work-uid", false);
    QCOMPARE(settings.excludedDesktopCalendars(), (QStringList{"elsewhere-uid", "work-uid"}));
    QCOMPARE(changed.count(), 1);

    model.setIncluded("work-uid", true);
    QCOMPARE(settings.excludedDesktopCalendars(), QStringList{"elsewhere-uid"});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(shown(model).first(), "Work|ann@example.com|included|");

    // Switching the desktop's calendars off empties the list, and says so.
    settings.setDesktopCalendars(false);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(model.rowCount(), 0);
}

void DesktopCalendarsModelTest::refreshSignalsOnlyAChangedListing() {
    MemorySettings settings;
    settings.setDesktopCalendars(true);
    QList<CalendarListing> listing = sampleListing();
    DesktopCalendarsModel model(settings, [&listing] { return listing; });
    QSignalSpy changed(&model, &DesktopCalendarsModel::calendarsChanged);

    model.refresh();
    QCOMPARE(changed.count(), 0);

    listing.append(desktopCalendar("home-uid", "On This Computer", "Home", CalendarListing::State::open));
    model.refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shown(model).last(), "Home|On This Computer|included|");

    // The desktop's store is switched off or gone: no rows.
    listing.clear();
    model.refresh();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.rowCount(), 0);
}

// A view keeps its rows, and the checkbox the user just ticked, when only a row's values change; a row
// more or less resets them.
void DesktopCalendarsModelTest::rowsChangeInPlaceOrAreReset() {
    MemorySettings settings;
    settings.setDesktopCalendars(true);
    QList<CalendarListing> listing = sampleListing();
    DesktopCalendarsModel model(settings, [&listing] { return listing; });
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changedRows(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.roleNames().value(DesktopCalendarsModel::IncludedRole), QByteArray("included"));
    QCOMPARE(model.rowCount(), 3);

    model.setIncluded("team-uid", false);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changedRows.count(), 1);
    QCOMPARE(changedRows.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(model.data(model.index(2), DesktopCalendarsModel::IncludedRole).toBool(), false);
    QCOMPARE(model.data(model.index(2), DesktopCalendarsModel::NoteRole).toString(), QString());

    listing.removeFirst();
    model.refresh();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0), DesktopCalendarsModel::IdentifierRole).toString(), "birthdays-uid");
}

void DesktopCalendarsModelTest::thunderbirdCalendarsAreSwitchedOnFromTheirRows() {
    const auto thunderbird = [](const QString& identifier, const QString& name, CalendarListing::State state,
                                const QString& color) {
        CalendarListing listing;
        listing.origin = CalendarListing::Origin::thunderbird;
        listing.identifier = identifier;
        listing.account = "Thunderbird (default-release)";
        listing.name = name;
        listing.color = color;
        listing.state = state;
        return listing;
    };
    MemorySettings settings;
    settings.setDesktopCalendars(false);
    const QList<CalendarListing> listing{
        desktopCalendar("work-uid", "ann@example.com", "Work", CalendarListing::State::open),
        thunderbird("p/home", "Home", CalendarListing::State::open, "#3366cc"),
        thunderbird("p/club", "Club", CalendarListing::State::notIncluded, "red; font-size: 90px"),
        thunderbird("p/team", "Team", CalendarListing::State::open, ""),
    };
    DesktopCalendarsModel model(settings, [&listing] { return listing; });

    // Found but not read yet: the rows are there, none included; the desktop's are gone with its setting.
    QCOMPARE(shown(model), QStringList({"Home|Thunderbird (default-release)|left out|",
                                        "Club|Thunderbird (default-release)|left out|",
                                        "Team|Thunderbird (default-release)|left out|"}));
    QCOMPARE(model.data(model.index(0), DesktopCalendarsModel::ColorRole).toString(),
             QStringLiteral("#3366cc"));
    // Only a colour is taken as a colour.
    QCOMPARE(model.data(model.index(1), DesktopCalendarsModel::ColorRole).toString(), QString());

    model.setIncluded("p/home", true);
    QVERIFY(settings.thunderbirdCalendars());
    QCOMPARE(settings.excludedThunderbirdCalendars(), QStringList({"p/club", "p/team"}));
    QVERIFY(settings.excludedDesktopCalendars().isEmpty());

    model.setIncluded("p/club", true);
    model.setIncluded("p/home", false);
    QCOMPARE(settings.excludedThunderbirdCalendars(), QStringList({"p/team", "p/home"}));
    QCOMPARE(shown(model),
             QStringList({"Home|Thunderbird (default-release)|left out|",
                          "Club|Thunderbird (default-release)|included|Switched off in Thunderbird",
                          "Team|Thunderbird (default-release)|left out|"}));
}

QTEST_GUILESS_MAIN(DesktopCalendarsModelTest)
#include "tst_desktopcalendarsmodel.moc"
