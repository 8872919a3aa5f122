// The desktop's calendars in the settings' Calendars list, as the user sees and ticks them.
#include "calendar/DesktopCalendarsModel.h"
#include "calendar/ics/CalendarSourcesModel.h"
#include "common/Settings.h"
#include "panel/ui/PanelViews.h"
#include "ui/QmlEngineSetup.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

CalendarListing desktopCalendar(const QString& identifier, const QString& name) {
    CalendarListing listing;
    listing.identifier = identifier;
    listing.account = QStringLiteral("ann@example.com");
    listing.name = name;
    listing.included = true;
    listing.state = CalendarListing::State::open;
    return listing;
}

void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    if (!item->isVisible()) {
        return;
    }
    if (item->objectName() == objectName) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, objectName, found);
    }
}

// The checkbox of a desktop calendar's row.
QQuickItem* checkBoxOf(QQuickItem* row) {
    for (QQuickItem* child : row->childItems()) {
        if (child->inherits("QQuickAbstractButton")) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

class CalendarsListTest : public QObject {
    Q_OBJECT
private slots:
    void desktopRowsIncludeAndHide();
    void sourceRowsFollowTheSetting();
    void thunderbirdRowsShowTheirColourAndSwitchOn();
};

void CalendarsListTest::desktopRowsIncludeAndHide() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MemorySettings settings;
    settings.setDesktopCalendars(true);
    auto* sources = new CalendarSourcesModel(settings, folder.path(), {}, {});
    const std::unique_ptr<CalendarSourcesModel> owner(sources);
    sources->setDesktopCalendars(new DesktopCalendarsModel(settings, [] {
        return QList<CalendarListing>{desktopCalendar("work-uid", "Work"),
                                      desktopCalendar("home-uid", "Home")};
    }));

    QQmlEngine engine;
    setUpQmlEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Wendrel.Panel\nCalendarsList { width: 300 }\n", QUrl());
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(sources)}}));
    auto* list = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(list, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(320, 600);
    list->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const auto rows = [&window] {
        QList<QQuickItem*> found;
        collect(window.contentItem(), QStringLiteral("desktopCalendar"), found);
        return found;
    };
    QCOMPARE(rows().size(), 2);
    QQuickItem* home = checkBoxOf(rows().at(1));
    QVERIFY(home);
    QCOMPARE(home->property("text").toString(), QStringLiteral("Home"));
    QCOMPARE(home->property("checked").toBool(), true);

    QTest::mouseClick(&window, Qt::LeftButton, {},
                      home->mapToScene(QPointF(8, home->height() / 2)).toPoint());
    QCOMPARE(settings.excludedDesktopCalendars(), QStringList{"home-uid"});
    QCOMPARE(checkBoxOf(rows().at(1))->property("checked").toBool(), false);
    QCOMPARE(checkBoxOf(rows().at(0))->property("checked").toBool(), true);

    settings.setDesktopCalendars(false);
    QTRY_VERIFY(rows().isEmpty());
    // The desktop's calendars being off hides the rows; it forgets no choice.
    QCOMPARE(settings.excludedDesktopCalendars(), QStringList{"home-uid"});
}

// The calendars Wendrel reads show with their states, and go with their remove buttons.
void CalendarsListTest::sourceRowsFollowTheSetting() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MemorySettings settings;
    const std::unique_ptr<CalendarSourcesModel> sources(
        new CalendarSourcesModel(settings, folder.path(), {}, {}));

    QQmlEngine engine;
    setUpQmlEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Wendrel.Panel\nCalendarsList { width: 300 }\n", QUrl());
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(sources.get())}}));
    auto* list = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(list, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(320, 600);
    list->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const auto shown = [&window](const QString& name) {
        QList<QQuickItem*> found;
        collect(window.contentItem(), name, found);
        return found;
    };
    const auto texts = [](QQuickItem* row) {
        QStringList found;
        QList<QQuickItem*> items{row};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (item->isVisible() && item->inherits("QQuickText")) {
                found << item->property("text").toString();
            }
            items << item->childItems();
        }
        return found;
    };
    QCOMPARE(shown(QStringLiteral("noCalendars")).size(), 1);
    QVERIFY(shown(QStringLiteral("calendarSource")).isEmpty());

    const QString missing = folder.path() + QStringLiteral("/gone.ics");
    settings.setCalendarSources({missing, QStringLiteral("https://example.com/team.ics")});
    QTRY_COMPARE(shown(QStringLiteral("calendarSource")).size(), 2);
    QVERIFY(shown(QStringLiteral("noCalendars")).isEmpty());
    QTRY_COMPARE(texts(shown(QStringLiteral("calendarSource")).at(0)),
                 (QStringList{missing, QStringLiteral("Cannot be read: no such file or folder")}));
    QCOMPARE(
        texts(shown(QStringLiteral("calendarSource")).at(1)),
        (QStringList{QStringLiteral("https://example.com/team.ics"), QStringLiteral("Not fetched yet")}));

    // Laid out where the click goes.
    QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
    window.update();
    QVERIFY(frame.wait(1000));
    QQuickItem* remove = shown(QStringLiteral("removeSource")).at(0);
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      remove->mapToScene(QPointF(remove->width() / 2, remove->height() / 2)).toPoint());
    QCOMPARE(settings.calendarSources(), QStringList{QStringLiteral("https://example.com/team.ics")});
    QTRY_COMPARE(shown(QStringLiteral("calendarSource")).size(), 1);
}

// Thunderbird's calendars show before they are read; ticking one reads it, and its colour shows.
void CalendarsListTest::thunderbirdRowsShowTheirColourAndSwitchOn() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MemorySettings settings;
    settings.setDesktopCalendars(true);
    auto* sources = new CalendarSourcesModel(settings, folder.path(), {}, {});
    const std::unique_ptr<CalendarSourcesModel> owner(sources);
    sources->setDesktopCalendars(new DesktopCalendarsModel(settings, [] {
        CalendarListing thunderbird = desktopCalendar("profile/work", "Work in Thunderbird");
        thunderbird.origin = CalendarListing::Origin::thunderbird;
        thunderbird.account = QStringLiteral("Thunderbird (default-release)");
        thunderbird.color = QStringLiteral("#3366cc");
        return QList<CalendarListing>{desktopCalendar("home-uid", "Home"), thunderbird};
    }));

    QQmlEngine engine;
    setUpQmlEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Wendrel.Panel\nCalendarsList { width: 300 }\n", QUrl());
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(sources)}}));
    auto* list = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(list, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(320, 600);
    list->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<QQuickItem*> rows;
    collect(window.contentItem(), QStringLiteral("desktopCalendar"), rows);
    QCOMPARE(rows.size(), 2);
    QList<QQuickItem*> colours;
    collect(rows.at(0), QStringLiteral("calendarColor"), colours);
    QVERIFY(colours.isEmpty());
    collect(rows.at(1), QStringLiteral("calendarColor"), colours);
    QCOMPARE(colours.size(), 1);
    QCOMPARE(colours.first()->property("color").value<QColor>(), QColor(0x33, 0x66, 0xcc));

    QQuickItem* work = checkBoxOf(rows.at(1));
    QCOMPARE(work->property("checked").toBool(), false);
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      work->mapToScene(QPointF(8, work->height() / 2)).toPoint());
    QVERIFY(settings.thunderbirdCalendars());
    QVERIFY(settings.excludedThunderbirdCalendars().isEmpty());
    QTRY_COMPARE(checkBoxOf(rows.at(1))->property("checked").toBool(), true);
}

QTEST_MAIN(CalendarsListTest)
#include "tst_calendarslist.moc"
