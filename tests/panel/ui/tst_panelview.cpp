#include "common/Colors.h"
#include "common/SimulatedClock.h"
#include "panel/PanelModel.h"
#include "panel/ui/PanelViewModel.h"
#include "panel/ui/PanelViews.h"
#include "panel/ui/UpcomingMeetingsModel.h"
#include "support/TinyHttpServer.h"
#include "ui/SymbolImage.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(AlertLevel)

namespace {

const Instant start = Instant::fromSecondsSince1970(1772445600); // 2026-03-02T10:00:00Z

Meeting meeting(const QString& name, double minutesFromStart, const QString& url = QString()) {
    std::optional<JoinLink> link;
    if (!url.isEmpty()) {
        link = JoinLink::fromUrl(QUrl(url));
    }
    const Instant at = start + minutesFromStart * 60;
    return Meeting{name + QStringLiteral("|") + Meeting::formatSeconds(at.secondsSince1970()), name, at,
                   at + 1800, link};
}

const QString zoomUrl = QStringLiteral("https://us02web.zoom.us/j/81234567890");
const QString teamsUrl =
    QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0");

// What the panel asked of the controller.
struct Calls {
    QList<Instant> snoozes;
    QList<Meeting> joins;
    QList<Meeting> joinedInPerson;
    int notJoining = 0;
    int quits = 0;
    int resizes = 0;
    QList<std::pair<ReportPeriod, std::optional<Instant>>> reports;
    int accessibilityRequests = 0;
};

// The panel's content over a model set by the test, in a window of its own, on a simulated clock.
class Panel {
public:
    explicit Panel(double secondsBeforeStart = 300)
        : clock_(start - secondsBeforeStart) {}

    PanelModel model;
    Calls calls;

    bool make() {
        PanelViews::Setup setup;
        setup.model = &model;
        setup.clock = &clock_;
        setup.timers = &clock_;
        setup.callbacks.onSnooze = [this](Instant until) { calls.snoozes << until; };
        setup.callbacks.onJoin = [this](const Meeting& chosen) { calls.joins << chosen; };
        setup.callbacks.onJoinedInPerson = [this](const Meeting& chosen) { calls.joinedInPerson << chosen; };
        setup.callbacks.onNotJoining = [this] { ++calls.notJoining; };
        setup.callbacks.onQuit = [this] { ++calls.quits; };
        setup.callbacks.onResize = [this] { ++calls.resizes; };
        setup.callbacks.onShowReport = [this](ReportPeriod period, std::optional<Instant> containing) {
            calls.reports << std::pair(period, containing);
        };
        setup.services.requestAccessibility = [this] { ++calls.accessibilityRequests; };
        view_ = PanelViews::createPanelView(engine_, setup);
        if (!view_) {
            return false;
        }
        view_->setParentItem(window_.contentItem());
        fit();
        window_.show();
        return QTest::qWaitForWindowExposed(&window_);
    }

    // Gives the view the size the panel window would.
    void fit() {
        drawn();
        const QSize size(340, int(std::ceil(view_->implicitHeight())));
        window_.resize(size);
        view_->setSize(size);
        drawn();
    }

    // Waits for a frame, so that the positioners have laid their items out where clicks go.
    bool drawn() {
        if (!window_.isExposed()) {
            return false;
        }
        QSignalSpy frame(&window_, &QQuickWindow::frameSwapped);
        window_.update();
        return frame.wait(1000);
    }

    void advance(double seconds) { clock_.advanceTo(clock_.now() + seconds); }
    Instant now() const { return clock_.now(); }

    QQuickWindow& window() { return window_; }
    QQuickItem* view() const { return view_.get(); }
    PanelViewModel* viewModel() const { return view_->findChild<PanelViewModel*>(); }

    // The visible items of that name, in the order of the item tree.
    // Popups (the snooze menu, tooltips) live in the window's overlay, beside the view.
    QList<QQuickItem*> shown(const QString& objectName) {
        QList<QQuickItem*> found;
        collect(window_.contentItem(), objectName, found);
        return found;
    }
    QQuickItem* one(const QString& objectName) {
        const QList<QQuickItem*> found = shown(objectName);
        return found.size() == 1 ? found.first() : nullptr;
    }
    QString textOf(const QString& objectName) {
        QQuickItem* item = one(objectName);
        return item ? item->property("text").toString()
                    : QStringLiteral("<%1 not shown once>").arg(objectName);
    }
    // Every visible item, for sweeps over the whole view.
    QList<QQuickItem*> everything() { return shown(QString()); }

    void click(QQuickItem* item) {
        QTest::mouseClick(&window_, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // Lets the queued resize requests and the transitions run.
    void settle() {
        QCoreApplication::processEvents();
        QTest::qWait(400);
    }

private:
    static bool visibleUpTo(const QQuickItem* item) {
        for (; item; item = item->parentItem()) {
            if (!item->isVisible() || item->opacity() == 0) {
                return false;
            }
        }
        return true;
    }
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
        if (!item->isVisible()) {
            return;
        }
        if ((name.isEmpty() || item->objectName() == name) && visibleUpTo(item)) {
            found << item;
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child, name, found);
        }
    }

    SimulatedClock clock_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> view_;
};

QStringList texts(const QList<QQuickItem*>& items, const char* property = "text") {
    QStringList result;
    for (const QQuickItem* item : items) {
        result << item->property(property).toString();
    }
    return result;
}

} // namespace

class PanelViewTest : public QObject {
    Q_OBJECT
private slots:
    void contentFollowsTheLevel_data();
    void contentFollowsTheLevel();
    void idleMeetings_data();
    void idleMeetings();
    void upcomingRowsFollowTheModelInPlace();
    void onlyTheIdleListJoins();
    void resizeIsAskedOncePerChange();
    void settingsSectionLeavesTheWayItCame();
    void accessibilityRowGoesOnceTrusted();
    void actionRowFollowsTheMeeting_data();
    void actionRowFollowsTheMeeting();
    void snoozeMenuOffersWhatTheAlertAllows_data();
    void snoozeMenuOffersWhatTheAlertAllows();
    void buttonsReachTheirCallbacksWithTheirMeeting();
    void relativeTimesMoveWithTheClock();
    void everyControlIsNamedReachedAndDrawn_data();
    void everyControlIsNamedReachedAndDrawn();
    void titlesShowAsWritten_data();
    void titlesShowAsWritten();
};

void PanelViewTest::contentFollowsTheLevel_data() {
    QTest::addColumn<AlertLevel>("level");
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("badge");
    QTest::newRow("warning") << AlertLevel::warning << false << "alertView"
                             << "Upcoming meeting"
                             << "beaconBadge";
    QTest::newRow("critical") << AlertLevel::critical << true << "alertView"
                              << "Meeting is starting"
                              << "beaconBadge";
    QTest::newRow("wrap-up") << AlertLevel::wrapUp << false << "alertView"
                             << "Wrap up: next meeting in 5 min"
                             << "hourglassBadge";
    QTest::newRow("report") << AlertLevel::none << true << "reportPlace"
                            << ""
                            << "";
    QTest::newRow("idle") << AlertLevel::none << false << "idleView"
                          << ""
                          << "";
}

void PanelViewTest::contentFollowsTheLevel() {
    QFETCH(AlertLevel, level);
    QFETCH(bool, report);
    QFETCH(QString, view);
    QFETCH(QString, title);
    QFETCH(QString, badge);
    Panel panel;
    panel.model.setLevel(level);
    panel.model.setMeeting(meeting(QStringLiteral("Design review"), 0, zoomUrl));
    if (report) {
        panel.model.setReport(PunctualityReport());
    }
    QVERIFY(panel.make());
    for (const QString& name :
         {QStringLiteral("alertView"), QStringLiteral("reportPlace"), QStringLiteral("idleView")}) {
        QCOMPARE(panel.shown(name).size(), name == view ? 1 : 0);
    }
    QCOMPARE(panel.view()->implicitWidth(), 340.0);
    if (title.isEmpty()) {
        return;
    }
    QCOMPARE(panel.textOf(QStringLiteral("alertTitle")), title);
    QVERIFY(panel.one(badge));
    if (badge == QLatin1String("beaconBadge")) {
        QCOMPARE(panel.one(badge)->property("color").value<QColor>(),
                 level == AlertLevel::critical ? SystemColors::red() : SystemColors::yellow());
    }
}

void PanelViewTest::idleMeetings_data() {
    QTest::addColumn<bool>("hasAccess");
    QTest::addColumn<QList<Meeting>>("upcoming");
    QTest::addColumn<QString>("shown"); // the card in place of the meetings, or the list
    const QList<Meeting> three{meeting(QStringLiteral("Lunch"), 10),
                               meeting(QStringLiteral("Planning"), 40, zoomUrl),
                               meeting(QStringLiteral("1:1"), 70, teamsUrl)};
    QTest::newRow("no access over meetings") << false << three << "noAccessCard";
    QTest::newRow("no meetings") << true << QList<Meeting>{} << "noMeetingsCard";
    QTest::newRow("one") << true << three.mid(1, 1) << "meetingList";
    QTest::newRow("three") << true << three << "meetingList";
}

// The meetings show in a 62-point scroll area, one card in view; only the first is tagged as next.
void PanelViewTest::idleMeetings() {
    QFETCH(bool, hasAccess);
    QFETCH(QList<Meeting>, upcoming);
    QFETCH(QString, shown);
    Panel panel;
    panel.model.setHasAccess(hasAccess);
    panel.model.setUpcoming(upcoming);
    QVERIFY(panel.make());
    for (const QString& name :
         {QStringLiteral("noAccessCard"), QStringLiteral("noMeetingsCard"), QStringLiteral("meetingList")}) {
        QCOMPARE(panel.shown(name).size(), name == shown ? 1 : 0);
    }
    if (shown == QLatin1String("noAccessCard")) {
        QCOMPARE(panel.textOf(QStringLiteral("noAccessText")),
                 QStringLiteral("No calendar connected. Add one under Settings → Calendars."));
    }
    if (shown != QLatin1String("meetingList")) {
        return;
    }
    QCOMPARE(panel.one(QStringLiteral("meetingList"))->height(), 62.0);
    const QList<QQuickItem*> cards = panel.shown(QStringLiteral("upcomingCard"));
    QCOMPARE(cards.size(), upcoming.size());
    QStringList titles;
    for (const Meeting& m : upcoming) {
        titles << m.title;
    }
    QCOMPARE(texts(panel.shown(QStringLiteral("meetingTitle"))), titles);
    QCOMPARE(panel.shown(QStringLiteral("nextTag")).size(), 1);
    QVERIFY(cards.first()->isAncestorOf(panel.shown(QStringLiteral("nextTag")).first()));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        QCOMPARE(cards[i]->height(), 62.0);
        // The cards below the first are reached by scrolling: they start below the visible area.
        QCOMPARE(cards[i]->mapToItem(panel.one(QStringLiteral("meetingList")), QPointF()).y() >= 62, i > 0);
    }
}

// The idle view's rows follow the model's meetings: a meeting more or less resets them, a meeting that
// changes changes its row in place, and the same meetings written again, as every tick does, change
// nothing, so that the cards stay.
void PanelViewTest::upcomingRowsFollowTheModelInPlace() {
    PanelModel model;
    SimulatedClock clock(start - 300);
    PanelViewModel viewModel(model, clock, nullptr, {});
    UpcomingMeetingsModel* rows = viewModel.upcoming();
    QVERIFY(rows);
    QCOMPARE(rows->roleNames().value(UpcomingMeetingsModel::TitleRole), QByteArray("title"));
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy changedRows(rows, &QAbstractItemModel::dataChanged);
    const auto value = [rows](int row, int role) { return rows->data(rows->index(row), role); };
    QCOMPARE(rows->rowCount(), 0);

    const Meeting lunch = meeting(QStringLiteral("Lunch"), 10);
    const Meeting planning = meeting(QStringLiteral("Planning"), 40, zoomUrl);
    model.setUpcoming({lunch, planning});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(value(0, UpcomingMeetingsModel::TitleRole).toString(), QStringLiteral("Lunch"));
    QCOMPARE(value(0, UpcomingMeetingsModel::IsNextRole).toBool(), true);
    QCOMPARE(value(1, UpcomingMeetingsModel::IsNextRole).toBool(), false);
    QCOMPARE(value(1, UpcomingMeetingsModel::ShowsJoinRole).toBool(), true);
    QCOMPARE(value(1, UpcomingMeetingsModel::KeyRole).toString(), planning.key);

    model.setUpcoming({lunch, planning});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(changedRows.count(), 0);

    const Meeting review = meeting(QStringLiteral("Review"), 70, teamsUrl);
    model.setUpcoming({lunch, review});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(changedRows.count(), 1);
    QCOMPARE(changedRows.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(value(1, UpcomingMeetingsModel::TitleRole).toString(), QStringLiteral("Review"));

    model.setUpcoming({review});
    QCOMPARE(resets.count(), 2);
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(value(0, UpcomingMeetingsModel::TitleRole).toString(), QStringLiteral("Review"));
    QCOMPARE(value(0, UpcomingMeetingsModel::IsNextRole).toBool(), true);
}

// An in-person meeting's card has its tag and the walking figure on brown-grey, and never "Join"; online
// ones join from the idle list but never from the alert's card.
void PanelViewTest::onlyTheIdleListJoins() {
    Panel panel;
    const Meeting lunch = meeting(QStringLiteral("Lunch"), 10);
    const Meeting planning = meeting(QStringLiteral("Planning"), 40, zoomUrl);
    panel.model.setUpcoming({lunch, planning});
    QVERIFY(panel.make());
    panel.one(QStringLiteral("meetingList"))->setHeight(200); // both cards in view
    panel.fit();
    const QList<QQuickItem*> cards = panel.shown(QStringLiteral("upcomingCard"));
    QCOMPARE(cards.size(), 2);
    const QList<QQuickItem*> joins = panel.shown(QStringLiteral("joinButton"));
    QCOMPARE(joins.size(), 1);
    QVERIFY(cards[1]->isAncestorOf(joins.first()));
    QCOMPARE(joins.first()->property("tint").value<QColor>(),
             JoinLink::serviceColor(JoinLink::Service::zoom));
    const QList<QQuickItem*> inPerson = panel.shown(QStringLiteral("inPersonTag"));
    QCOMPARE(inPerson.size(), 1);
    QVERIFY(cards[0]->isAncestorOf(inPerson.first()));
    QCOMPARE(inPerson.first()->property("text").toString(), QStringLiteral("IN PERSON"));
    const QList<QQuickItem*> tiles = panel.shown(QStringLiteral("tileSymbol"));
    QCOMPARE(texts(tiles, "name"),
             (QStringList{QStringLiteral("figure.walk"), QStringLiteral("video.fill")}));
    QCOMPARE(cards[0]->property("meeting").value<QObject*>()->property("tileColor").value<QColor>(),
             QColor::fromRgbF(0.55f, 0.45f, 0.35f));

    panel.model.setLevel(AlertLevel::warning);
    panel.model.setMeeting(planning);
    QTRY_COMPARE(panel.shown(QStringLiteral("alertView")).size(), 1);
    QTRY_COMPARE(panel.shown(QStringLiteral("idleView")).size(), 0);
    QCOMPARE(panel.shown(QStringLiteral("alertCard")).size(), 1);
    QCOMPARE(panel.shown(QStringLiteral("alertCard")).first()->height(), 62.0);
    QCOMPARE(panel.shown(QStringLiteral("joinButton")).size(), 0);
    QCOMPARE(panel.shown(QStringLiteral("nextTag")).size(), 0);
}

// Each change of the settings section, the level or the report asks once for a resize; writes of the
// same values, as every tick makes, ask nothing.
void PanelViewTest::resizeIsAskedOncePerChange() {
    Panel panel;
    const Meeting review = meeting(QStringLiteral("Design review"), 0, zoomUrl);
    panel.model.setUpcoming({review});
    QVERIFY(panel.make());
    PanelViewModel* viewModel = panel.viewModel();
    QVERIFY(viewModel);

    const QList<std::pair<const char*, std::function<void()>>> steps{
        {"warning",
         [&] {
             panel.model.setLevel(AlertLevel::warning);
             panel.model.setMeeting(review);
         }},
        {"critical", [&] { panel.model.setLevel(AlertLevel::critical); }},
        {"none", [&] { panel.model.setLevel(AlertLevel::none); }},
        {"report", [&] { panel.model.setReport(PunctualityReport()); }},
        {"another report",
         [&] {
             PunctualityReport week;
             week.period = ReportPeriod::week;
             panel.model.setReport(week);
         }},
        {"report dismissed", [&] { panel.model.setReport(std::nullopt); }},
        {"settings opened", [&] { viewModel->setShowSettings(true); }},
        {"settings closed", [&] { viewModel->setShowSettings(false); }},
    };
    for (const auto& [name, step] : steps) {
        const int before = panel.calls.resizes;
        step();
        // What the tick writes every second, unchanged.
        panel.model.setLevel(panel.model.level());
        panel.model.setMeeting(panel.model.meeting());
        panel.model.setUpcoming(panel.model.upcoming());
        panel.model.setAccessibilityTrusted(panel.model.accessibilityTrusted());
        panel.model.setReport(panel.model.report());
        panel.settle();
        QVERIFY2(panel.calls.resizes == before + 1,
                 qPrintable(QStringLiteral("%1: %2 resizes").arg(name).arg(panel.calls.resizes - before)));
    }

    // The settings row toggles the section, which shows under it.
    QVERIFY(panel.shown(QStringLiteral("settingsPlace")).isEmpty());
    panel.fit();
    panel.click(panel.one(QStringLiteral("settingsRow")));
    QVERIFY(viewModel->showSettings());
    QCOMPARE(panel.shown(QStringLiteral("settingsPlace")).size(), 1);
    QCOMPARE(panel.one(QStringLiteral("settingsRow"))->property("chevronRotation").toDouble(), 90.0);
    panel.settle();
    QCOMPARE(panel.calls.resizes, int(steps.size()) + 1);
}

// Closing the settings fades the section out while it gives its room back at once, so that the one resize
// fits the shorter panel; opening them again on the way out keeps the same section.
void PanelViewTest::settingsSectionLeavesTheWayItCame() {
    Panel panel;
    QVERIFY(panel.make());
    PanelViewModel* viewModel = panel.viewModel();
    QVERIFY(viewModel);
    const qreal closedHeight = panel.view()->implicitHeight();
    viewModel->setShowSettings(true);
    panel.settle();
    QQuickItem* place = panel.one(QStringLiteral("settingsPlace"));
    QVERIFY(place);
    const QPointer<QQuickItem> section = place->property("item").value<QQuickItem*>();
    QVERIFY(section);
    QCOMPARE(section->opacity(), 1.0);
    QVERIFY(panel.view()->implicitHeight() > closedHeight);

    QList<qreal> opacities;
    QObject::connect(section.data(), &QQuickItem::opacityChanged, section.data(),
                     [&opacities, section] { opacities.append(section->opacity()); });
    viewModel->setShowSettings(false);
    QVERIFY(panel.drawn());
    QCOMPARE(panel.view()->implicitHeight(), closedHeight);
    QCOMPARE(panel.shown(QStringLiteral("settingsPlace")).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(section.isNull(), 3000);
    QVERIFY(panel.shown(QStringLiteral("settingsPlace")).isEmpty());
    QVERIFY2(
        std::any_of(opacities.cbegin(), opacities.cend(), [](qreal value) { return value > 0 && value < 1; }),
        "the section went without fading out");

    viewModel->setShowSettings(true);
    panel.settle();
    const QPointer<QQuickItem> again =
        panel.one(QStringLiteral("settingsPlace"))->property("item").value<QQuickItem*>();
    QVERIFY(again);
    viewModel->setShowSettings(false);
    QCoreApplication::processEvents();
    viewModel->setShowSettings(true);
    panel.settle();
    QCOMPARE(panel.one(QStringLiteral("settingsPlace"))->property("item").value<QQuickItem*>(), again.data());
    QCOMPARE(again->opacity(), 1.0);
    QVERIFY(panel.view()->implicitHeight() > closedHeight);
}

void PanelViewTest::accessibilityRowGoesOnceTrusted() {
    Panel panel;
    QVERIFY(panel.make());
    QQuickItem* row = panel.one(QStringLiteral("accessibilityRow"));
    QVERIFY(row);
    QCOMPARE(row->property("text").toString(), QStringLiteral("Allow meeting detection…"));
    panel.click(row);
    QCOMPARE(panel.calls.accessibilityRequests, 1);
    const int resizes = panel.calls.resizes;
    panel.model.setAccessibilityTrusted(true);
    QVERIFY(panel.shown(QStringLiteral("accessibilityRow")).isEmpty());
    // The panel fits the shorter content.
    panel.settle();
    QCOMPARE(panel.calls.resizes, resizes + 1);
}

void PanelViewTest::actionRowFollowsTheMeeting_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QColor>("tint");
    QTest::newRow("in person") << QString()
                               << QStringList{QStringLiteral("Discard"), QStringLiteral("Snooze 2 min"),
                                              QStringLiteral("I joined")}
                               << SystemColors::green();
    QTest::newRow("teams") << teamsUrl
                           << QStringList{QStringLiteral("Not joining"), QStringLiteral("Snooze 2 min"),
                                          QStringLiteral("Join Teams")}
                           << JoinLink::serviceColor(JoinLink::Service::teams);
}

// The row's buttons for the meeting, and Return presses the primary one with the panel focused.
void PanelViewTest::actionRowFollowsTheMeeting() {
    QFETCH(QString, url);
    QFETCH(QStringList, buttons);
    QFETCH(QColor, tint);
    Panel panel(90);
    const Meeting shown = meeting(QStringLiteral("Standup"), 0, url);
    panel.model.setLevel(AlertLevel::warning);
    panel.model.setMeeting(shown);
    QVERIFY(panel.make());
    QCOMPARE((QStringList{panel.textOf(QStringLiteral("declineButton")),
                          panel.textOf(QStringLiteral("snoozeButton")),
                          panel.textOf(QStringLiteral("primaryButton"))}),
             buttons);
    QQuickItem* primary = panel.one(QStringLiteral("primaryButton"));
    QCOMPARE(primary->property("tint").value<QColor>(), tint);
    QVERIFY(primary->property("prominent").toBool());
    QVERIFY(primary->property("defaultButton").toBool());

    // The panel window presses the button marked as default on a Return that no control takes.
    QMetaObject::invokeMethod(primary, "clicked");
    QCOMPARE(panel.calls.joins, url.isEmpty() ? QList<Meeting>{} : QList<Meeting>{shown});
    QCOMPARE(panel.calls.joinedInPerson, url.isEmpty() ? QList<Meeting>{shown} : QList<Meeting>{});

    // Without a meeting the row is empty.
    panel.model.setMeeting(std::nullopt);
    QVERIFY(panel.shown(QStringLiteral("primaryButton")).isEmpty());
    QVERIFY(panel.shown(QStringLiteral("snoozeButton")).isEmpty());
}

void PanelViewTest::snoozeMenuOffersWhatTheAlertAllows_data() {
    QTest::addColumn<AlertLevel>("level");
    QTest::addColumn<double>("secondsBeforeStart"); // when the panel is drawn
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("chosen");         // empty: the button itself
    QTest::addColumn<double>("untilAfterStart"); // chosen 5 s after the panel was drawn
    const QString untilBefore = QStringLiteral("Until 1 min before start");
    QTest::newRow("warning at 71 s") << AlertLevel::warning << 71.0 << QStringList{untilBefore, "5 min"}
                                     << "fiveMinutes" << 234.0;
    QTest::newRow("warning at 70 s") << AlertLevel::warning << 70.0 << QStringList{"5 min"} << "fiveMinutes"
                                     << 235.0;
    QTest::newRow("until a minute before")
        << AlertLevel::warning << 100.0 << QStringList{untilBefore, "5 min"} << "untilOneMinuteBefore"
        << -60.0;
    QTest::newRow("critical") << AlertLevel::critical << -30.0 << QStringList{"5 min", "10 min, I'll be late"}
                              << "tenMinutes" << 635.0;
    QTest::newRow("wrap-up") << AlertLevel::wrapUp << 240.0 << QStringList{"5 min"} << "fiveMinutes" << 65.0;
    QTest::newRow("the button") << AlertLevel::warning << 100.0 << QStringList{untilBefore, "5 min"} << ""
                                << 25.0;
}

void PanelViewTest::snoozeMenuOffersWhatTheAlertAllows() {
    QFETCH(AlertLevel, level);
    QFETCH(double, secondsBeforeStart);
    QFETCH(QStringList, items);
    QFETCH(QString, chosen);
    QFETCH(double, untilAfterStart);
    Panel panel(secondsBeforeStart);
    panel.model.setLevel(level);
    panel.model.setMeeting(meeting(QStringLiteral("Standup"), 0, zoomUrl));
    QVERIFY(panel.make());
    panel.click(panel.one(QStringLiteral("snoozeMenuButton")));
    const auto menuItems = [&panel] {
        QStringList titles;
        for (const QQuickItem* item : panel.everything()) {
            if (item->objectName().startsWith(QLatin1String("snoozeItem_"))) {
                titles << item->property("text").toString();
            }
        }
        return titles;
    };
    QTRY_COMPARE(menuItems(), items);
    QVERIFY(panel.drawn());
    // "Now" is the moment of the choice, not of the drawing.
    panel.advance(5);
    if (chosen.isEmpty()) {
        QTest::keyClick(&panel.window(), Qt::Key_Escape);
        QTRY_VERIFY(menuItems().isEmpty());
        QVERIFY(panel.drawn());
        panel.click(panel.one(QStringLiteral("snoozeButton")));
    } else {
        QQuickItem* item = panel.one(QStringLiteral("snoozeItem_") + chosen);
        QVERIFY(item);
        panel.click(item);
    }
    QCOMPARE(panel.calls.snoozes, QList<Instant>{start + untilAfterStart});
}

// The idle view's buttons and the alert's decline button reach their callbacks; a card's Join joins its
// own meeting.
void PanelViewTest::buttonsReachTheirCallbacksWithTheirMeeting() {
    Panel panel;
    const QList<Meeting> upcoming{meeting(QStringLiteral("Review"), 10, zoomUrl),
                                  meeting(QStringLiteral("Planning"), 40, zoomUrl),
                                  meeting(QStringLiteral("1:1"), 70, teamsUrl)};
    panel.model.setUpcoming(upcoming);
    QVERIFY(panel.make());
    panel.one(QStringLiteral("meetingList"))->setHeight(62 * 3 + 12); // every card in view
    panel.fit();
    const QList<QQuickItem*> joins = panel.shown(QStringLiteral("joinButton"));
    QCOMPARE(joins.size(), 3);
    panel.click(joins[2]);
    panel.click(joins[0]);
    QCOMPARE(panel.calls.joins, (QList<Meeting>{upcoming[2], upcoming[0]}));

    panel.click(panel.one(QStringLiteral("dailyReportRow")));
    panel.click(panel.one(QStringLiteral("weeklyReportRow")));
    QCOMPARE(panel.calls.reports.size(), 2);
    QCOMPARE(panel.calls.reports[0], std::pair(ReportPeriod::day, std::optional<Instant>()));
    QCOMPARE(panel.calls.reports[1], std::pair(ReportPeriod::week, std::optional<Instant>()));
    panel.click(panel.one(QStringLiteral("quitButton")));
    QCOMPARE(panel.calls.quits, 1);

    panel.model.setLevel(AlertLevel::critical);
    panel.model.setMeeting(upcoming[1]);
    QTRY_COMPARE(panel.shown(QStringLiteral("idleView")).size(), 0);
    panel.fit();
    panel.click(panel.one(QStringLiteral("declineButton")));
    QCOMPARE(panel.calls.notJoining, 1);
    panel.click(panel.one(QStringLiteral("primaryButton")));
    QCOMPARE(panel.calls.joins.last(), upcoming[1]);
}

// The cards' times count on with the clock: towards the start and past it.
void PanelViewTest::relativeTimesMoveWithTheClock() {
    Panel panel(2);
    panel.model.setLevel(AlertLevel::warning);
    panel.model.setMeeting(meeting(QStringLiteral("Standup"), 0, zoomUrl));
    QVERIFY(panel.make());
    QCOMPARE(panel.textOf(QStringLiteral("relativeTime")), QStringLiteral("in 2 sec"));
    panel.advance(1);
    QCOMPARE(panel.textOf(QStringLiteral("relativeTime")), QStringLiteral("in 1 sec"));
    panel.advance(65);
    QCOMPARE(panel.textOf(QStringLiteral("relativeTime")), QStringLiteral("1 min, 4 sec ago"));
}

void PanelViewTest::everyControlIsNamedReachedAndDrawn_data() {
    QTest::addColumn<AlertLevel>("level");
    QTest::addColumn<QStringList>("symbols"); // at least these show
    QTest::newRow("idle") << AlertLevel::none << QStringList{"light.beacon.max.fill",
                                                             "xmark",
                                                             "figure.walk",
                                                             "video.fill",
                                                             "headphones",
                                                             "hand.raised.fill",
                                                             "chart.pie.fill",
                                                             "chart.bar.fill",
                                                             "gearshape.fill",
                                                             "chevron.right"};
    QTest::newRow("warning") << AlertLevel::warning << QStringList{"video.fill", "chevron.down"};
    QTest::newRow("critical") << AlertLevel::critical << QStringList{"video.fill", "chevron.down"};
    QTest::newRow("wrap-up") << AlertLevel::wrapUp << QStringList{"hourglass", "headphones", "chevron.down"};
}

// Every button and row has a name a screen reader reads and is reached with Tab, and every symbol the
// panel shows has its icon.
void PanelViewTest::everyControlIsNamedReachedAndDrawn() {
    QFETCH(AlertLevel, level);
    QFETCH(QStringList, symbols);
    const QList<Meeting> upcoming{
        meeting(QStringLiteral("Lunch"), 10), meeting(QStringLiteral("Planning"), 40, zoomUrl),
        meeting(QStringLiteral("Huddle"), 70,
                QStringLiteral("https://app.slack.com/huddle/T0123ABCD/C0123ABCD"))};
    Panel panel;
    panel.model.setUpcoming(upcoming);
    panel.model.setLevel(level);
    panel.model.setMeeting(upcoming[level == AlertLevel::wrapUp ? 2 : 1]);
    QVERIFY(panel.make());
    if (QQuickItem* list = panel.one(QStringLiteral("meetingList"))) {
        list->setHeight(250); // every card in view
        panel.fit();
    }

    QStringList shownSymbols;
    QList<QQuickItem*> buttons;
    for (QQuickItem* item : panel.everything()) {
        if (auto* symbol = qobject_cast<SymbolImage*>(item)) {
            shownSymbols << symbol->name();
            QVERIFY2(symbol->isKnown(), qPrintable(symbol->name()));
        }
        if (item->inherits("QQuickAbstractButton")) {
            buttons << item;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(item->objectName()));
        }
    }
    for (const QString& name : symbols) {
        QVERIFY2(shownSymbols.contains(name), qPrintable(name));
    }

    panel.window().requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&panel.window()));
    QSet<QQuickItem*> reached;
    for (qsizetype i = 0; i < buttons.size() + 2; ++i) {
        QTest::keyClick(&panel.window(), Qt::Key_Tab);
        reached << panel.window().activeFocusItem();
    }
    for (QQuickItem* button : buttons) {
        QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
    }
}

void PanelViewTest::titlesShowAsWritten_data() {
    QTest::addColumn<bool>("alerting");
    QTest::newRow("meeting of the alert") << true;
    QTest::newRow("upcoming meetings") << false;
}

// A title is someone else's text: markup in it is shown, never read. Read as markup, the image was
// fetched as soon as the title showed and the font made the title twice as tall.
void PanelViewTest::titlesShowAsWritten() {
    QFETCH(bool, alerting);
    TinyHttpServer server;
    const QString pixel =
        QStringLiteral("<img src=\"%1\">Budget review").arg(server.url(QStringLiteral("/pixel.png")));
    const QString font = QStringLiteral("<font size=6 color=red>URGENT: call now</font>");
    const QString plain = QStringLiteral("Weekly planning");
    Panel panel;
    if (alerting) {
        panel.model.setLevel(AlertLevel::warning);
        panel.model.setMeeting(meeting(pixel, 0, zoomUrl));
        panel.model.setUpcoming({meeting(font, 30)});
    } else {
        panel.model.setUpcoming({meeting(pixel, 10), meeting(font, 40), meeting(plain, 70)});
    }
    QVERIFY(panel.make());
    panel.settle();
    QCOMPARE(server.requests, 0);

    QList<QQuickItem*> showing;
    for (QQuickItem* item : panel.everything()) {
        const QString text = item->property("text").toString();
        if (item->inherits("QQuickText") && (text.contains(pixel) || text.contains(font))) {
            showing << item;
        }
    }
    QVERIFY(!showing.isEmpty());
    for (const QQuickItem* item : showing) {
        // As written: one line of the title's font, with every character of the markup in it.
        QCOMPARE(item->property("lineCount").toInt(), 1);
        QVERIFY2(item->property("implicitHeight").toReal() <
                     2 * QFontMetricsF(item->property("font").value<QFont>()).height(),
                 qPrintable(item->property("text").toString()));
        QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
    }
}

QTEST_MAIN(PanelViewTest)
#include "tst_panelview.moc"
