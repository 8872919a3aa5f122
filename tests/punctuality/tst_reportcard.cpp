// The report card and the share card as views: what they show of a report, how they navigate, and the
// pictures and clipboard items their sharing makes.
#include "ReportFixtures.h"
#include "fakes/RecordingSystemServices.h"
#include "punctuality/ReportImage.h"
#include "punctuality/ui/DonutRing.h"
#include "punctuality/ui/ReportSharing.h"
#include "punctuality/ui/ShareCardRenderer.h"
#include "ui/QmlEngineSetup.h"
#include "ui/ViewSnapshot.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

using namespace ReportFixtures;

namespace {

// Built before main runs, so an unreadable string here would abort the program before the first
// test. It is 13:00 in Berlin on Thursday 5 March 2026, one day after the Wednesday most reports
// are built around and in the same week.
const Instant now = at("2026-03-05T12:00:00Z");

// The views take times as milliseconds since 1970, the unit of JavaScript dates, while Instant
// counts seconds. The same conversion is applied to the expected values compared with what the
// arrows and the switch send back.
double msecs(Instant instant) {
    return instant.secondsSince1970() * 1000.0;
}

// What the view asks of the controller.
class RecordingActions : public QObject {
    Q_OBJECT
public:
    // QML looks these methods up by name at run time, so a renamed method or a changed parameter
    // still compiles and shows up only when a test clicks. The start arrives in milliseconds.
    Q_INVOKABLE void showReport(const QString& period, double start) { shown.append({period, start}); }
    Q_INVOKABLE void dismissReport() { ++dismissed; }

    // Requests in the order they came. Nothing is acted on, so the view keeps its report until a
    // test sets another one.
    QList<QPair<QString, double>> shown;
    int dismissed = 0;
};

// A view of the module in a window of its own, laid out and shown.
class ReportScene {
public:
    // A failure does not throw: it is kept in error_ and the rest of the setup is skipped, which
    // can leave root_ null. Each test therefore checks error() before it asks for an item, since
    // the search starts from root_ without a null check.
    ReportScene(const QByteArray& qml, const QVariantMap& properties, QSize size = QSize(340, 560)) {
        // The engine is set up before the component compiles the text with it.
        setUpQmlEngine(engine_);
        QQmlComponent component(&engine_);
        // The three imports are put in front so that a test passes only the object itself. They
        // also shift the positions in error messages by three lines. The URL names the inline text
        // in those messages and is the base for relative references.
        component.setData("import QtQuick\nimport Wendrel.Ui\nimport Wendrel.Punctuality\n" + qml,
                          QUrl(QStringLiteral("qrc:/tests/ReportScene.qml")));
        if (!component.isReady()) {
            error_ = component.errorString();
            return;
        }
        // The properties are set as part of creation, so the view's bindings find the report and
        // the time from the start instead of passing through a state without them.
        root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!root_) {
            error_ = component.errorString();
            return;
        }
        window_.resize(size);
        // Only the width is imposed; the height stays whatever the view gives itself.
        root_->setWidth(size.width());
        // This sets the visual parent, which makes the item part of the window's scene. It does
        // not hand over ownership: root_ still deletes the item.
        root_->setParentItem(window_.contentItem());
        window_.show();
        // Key presses need an active window. Activation may come later than exposure, so the test
        // that types waits for it separately.
        window_.requestActivate();
        if (!QTest::qWaitForWindowExposed(&window_)) {
            error_ = QStringLiteral("the window was not shown");
        }
    }

    QString error() const { return error_; }
    QQuickWindow& window() { return window_; }
    QQuickItem* root() const { return root_.get(); }
    // The first match, or null when there is none, because value(0) of an empty list gives a
    // default-constructed pointer.
    QQuickItem* item(const char* name) const { return items(name).value(0); }
    // Every item of that name in the visual tree, in order; repeated items are found too.
    QList<QQuickItem*> items(const char* name) const { return itemsUnder(root_.get(), QLatin1String(name)); }
    // Walks childItems() and not the QObject children, because items made by a Repeater hang under
    // their visual parent without being its QObject children. The parent itself is not tested. It
    // is static so that a search can also start at one column of the chart.
    static QList<QQuickItem*> itemsUnder(QQuickItem* parent, QLatin1String name) {
        QList<QQuickItem*> found;
        for (QQuickItem* child : parent->childItems()) {
            if (child->objectName() == name) {
                found.append(child);
            }
            // A match is followed by the matches inside it, before the next sibling, so the result
            // is in tree order. The bar test relies on this when it takes the columns by index as
            // days.
            found.append(itemsUnder(child, name));
        }
        return found;
    }
    // The click goes to the window at the item's centre and is delivered like a real one, not sent
    // straight to the item. A disabled item therefore does not react, which the test of the arrows
    // uses.
    void click(const QQuickItem* item) {
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&window_, Qt::LeftButton, {}, centre);
    }

private:
    // Members are destroyed in reverse order: the root item goes first, then the window it is
    // shown in, and the engine that its bindings run in last. Keep the engine declared before the
    // others.
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
    QString error_;
};

// The colour at `angle` degrees clockwise from twelve o'clock, on the middle of a 96-point ring drawn at
// twice the size.
QColor ringColorAt(const QImage& ring, double angle) {
    // Angles start at twelve o'clock, so x takes the sine and y the cosine, subtracted because y
    // grows downwards. For example, 90 degrees gives (48 + radius, 48), which is three o'clock.
    const double radians = angle * M_PI / 180.0;
    // The stroke lies inside the 96 points, so its middle line runs half a line width in from the
    // edge.
    const double radius = (96.0 - DonutRing::lineWidth) / 2;
    const QPointF point(48 + radius * std::sin(radians), 48 - radius * std::cos(radians));
    // Points become pixels by the factor 2, which has to match the scale of the snapshot request.
    return ring.pixelColor((point * 2).toPoint());
}

// Margins instead of an exact colour leave room for smoothing and small changes of shade. For
// example, (50, 200, 90) passes, as 200 is above 150, above 50 + 60 and above 90 + 40.
bool isGreen(const QColor& c) {
    return c.green() > 150 && c.green() > c.red() + 60 && c.green() > c.blue() + 40;
}
// No colour passes both tests: red above 230 here would ask for green above 290 there. White fails
// as well, because its green is not below 200.
bool isOrange(const QColor& c) {
    return c.red() > 230 && c.green() > 140 && c.green() < 200 && c.blue() < 90;
}

// Seven meetings in all: four on time, two late and one missed. The "4 of 7" in the email copy and
// the bar heights, with Monday's three as the maximum, depend on these numbers.
QList<Meeting> busyWeek() {
    // Monday: on time, late and missed; Tuesday nothing; Wednesday two on time; Friday one late; Sunday
    // one on time.
    return {onTime(0), late(0), missed(0), onTime(2), onTime(2), late(4), onTime(6)};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase. A slot ending
// in _data is not a test of its own; it supplies the rows for the slot of the same name. Because
// the class is declared in a source file, its generated code is included at the end.
class ReportCardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shareCardIsEightHundredPixelsWide_data();
    void shareCardIsEightHundredPixelsWide();
    void donutArcsRunClockwiseWithGaps_data();
    void donutArcsRunClockwiseWithGaps();
    void donutDrawsTwoThirdsGreen();
    void weekBarsShareOneScaleAndStack();
    void emptyReportShowsOnlyTheQuotation();
    void headerFollowsTheReport_data();
    void headerFollowsTheReport();
    void arrowsAndSwitchAskForAnotherReport();
    void returnDismisses();
    void copiesTheShareCard();
};

void ReportCardTest::initTestCase() {
    // Fixes the zone so that days and weeks begin at the same instants on every machine. Berlin is
    // one hour ahead of UTC in early March, so midnight there is 23:00Z of the day before.
    qputenv("TZ", "Europe/Berlin");
    // The renderer has to be chosen before the first Qt Quick window exists, hence here and not in
    // the tests that draw.
    ViewSnapshot::useSoftwareRenderer();
}

void ReportCardTest::shareCardIsEightHundredPixelsWide_data() {
    QTest::addColumn<PunctualityReport>("report");
    // The height follows the content and the font's metrics, so each row gives a range in pixels,
    // while the width is checked exactly.
    QTest::addColumn<int>("minimumHeight");
    QTest::addColumn<int>("maximumHeight");
    QTest::newRow("empty day") << report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {}) << 300 << 560;
    QTest::newRow("day") << report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {onTime(), late()}) << 560
                         << 900;
    QTest::newRow("week") << report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), busyWeek()) << 760
                          << 1200;
}

void ReportCardTest::shareCardIsEightHundredPixelsWide() {
    QFETCH(PunctualityReport, report);
    QFETCH(int, minimumHeight);
    QFETCH(int, maximumHeight);
    // The current time is passed in, so the picture does not depend on the day the test runs.
    const ShareCardRenderer::Result light = ShareCardRenderer::render(report, now, Theme::Scheme::Light);
    QVERIFY2(light.error.isEmpty(), qPrintable(light.error));
    QCOMPARE(light.image.width(), 800);
    QVERIFY2(light.image.height() >= minimumHeight && light.image.height() <= maximumHeight,
             qPrintable(QString::number(light.image.height())));
    // Cream at the top, white at the bottom, whatever the desktop's scheme.
    const QColor top = light.image.pixelColor(6, 6);
    // Cream means full red, nearly full green and visibly less blue; plain white would fail the
    // last condition, since its blue equals its green.
    QVERIFY(top.red() == 255 && top.green() > 240 && top.blue() < top.green());
    QCOMPARE(light.image.pixelColor(6, light.image.height() - 3), QColor(Qt::white));
    // The same report is drawn again under the dark scheme and the two images are compared as a
    // whole, so one colour that follows the scheme anywhere on the card is enough to fail.
    const ShareCardRenderer::Result dark = ShareCardRenderer::render(report, now, Theme::Scheme::Dark);
    QVERIFY(light.image == dark.image);
}

void ReportCardTest::donutArcsRunClockwiseWithGaps_data() {
    using Arcs = std::vector<DonutRing::Arc>;
    using C = DonutRing::Category;
    // The first three columns are the counts in the order DonutRing::arcs takes them. The expected
    // arcs are fractions of a full turn, starting at twelve o'clock.
    QTest::addColumn<int>("onTime");
    QTest::addColumn<int>("late");
    QTest::addColumn<int>("notJoined");
    QTest::addColumn<Arcs>("arcs");
    // Every arc is shortened by this much at both ends, so two neighbours lie 2g apart. With two
    // on time and one late, the first would span 0 to 2/3 and is expected from g to 2/3 - g. A
    // category with no meetings gets no arc, so that row expects two.
    const double g = DonutRing::gap;
    QTest::newRow("two on time, one late")
        << 2 << 1 << 0 << Arcs{{C::onTime, g, 2.0 / 3 - g}, {C::late, 2.0 / 3 + g, 1 - g}};
    QTest::newRow("one of each") << 1 << 1 << 1
                                 << Arcs{{C::onTime, g, 1.0 / 3 - g},
                                         {C::late, 1.0 / 3 + g, 2.0 / 3 - g},
                                         {C::notJoined, 2.0 / 3 + g, 1 - g}};
    // A single category does not close the ring: the gap at twelve stays.
    QTest::newRow("only missed") << 0 << 0 << 4 << Arcs{{C::notJoined, g, 1 - g}};
    // A sliver shorter than the two gaps keeps its start and no length.
    QTest::newRow("a sliver") << 199 << 1 << 0
                              << Arcs{{C::onTime, g, 199.0 / 200 - g},
                                      {C::late, 199.0 / 200 + g, 199.0 / 200 + g}};
    // Without meetings there is no total to divide by, and the list of arcs is empty.
    QTest::newRow("none") << 0 << 0 << 0 << Arcs{};
}

void ReportCardTest::donutArcsRunClockwiseWithGaps() {
    using Arcs = std::vector<DonutRing::Arc>;
    QFETCH(int, onTime);
    QFETCH(int, late);
    QFETCH(int, notJoined);
    QFETCH(Arcs, arcs);
    const Arcs drawn = DonutRing::arcs(onTime, late, notJoined);
    // The sizes are compared first because the loop reads drawn by the indexes of arcs; QCOMPARE
    // leaves the function when they differ.
    QCOMPARE(drawn.size(), arcs.size());
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        QCOMPARE(drawn[i].category, arcs[i].category);
        // The fractions may be computed in another order than in the table, so they are compared
        // within a tolerance and not bit by bit.
        QVERIFY(std::abs(drawn[i].from - arcs[i].from) < 1e-12);
        QVERIFY(std::abs(drawn[i].to - arcs[i].to) < 1e-12);
    }
}

// Follows the counts all the way to pixels: report, ReportCardModel, Donut, image. Two of three on
// time make 240 degrees of green, and the one late meeting the remaining 120 of orange.
void ReportCardTest::donutDrawsTwoThirdsGreen() {
    const PunctualityReport day =
        report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {onTime(), onTime(), late()});
    ViewSnapshot snapshot;
    setUpQmlEngine(snapshot.engine());
    SnapshotRequest request;
    // The root takes the report as a property and the model reads it from there, so the donut gets
    // its counts through the same model type and not from numbers written into the test.
    request.qml =
        "import QtQuick\nimport Wendrel.Punctuality\n"
        "Item { id: root; property var report; ReportCardModel { id: card; report: root.report }\n"
        "  Donut { objectName: 'donut'; width: 96; height: 96; onTime: card.onTime; late: card.late;\n"
        "          notJoined: card.notJoined; percentText: card.percentText } }";
    request.source = QUrl(QStringLiteral("qrc:/tests/Donut.qml"));
    request.size = QSizeF(96, 96);
    // Gives an image of 192 by 192 pixels, the size ringColorAt reckons with.
    request.scale = 2;
    request.properties = {{QStringLiteral("report"), QVariant::fromValue(day)}};
    const ViewSnapshot::Result result = snapshot.render(request);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    const QImage& ring = result.image;
    // The angles keep clear of the ends of the arcs at 0 and 240 degrees, where the gaps and
    // smoothed edges would blur the answer.
    for (const double angle : {10.0, 60.0, 120.0, 230.0}) {
        QVERIFY2(isGreen(ringColorAt(ring, angle)), qPrintable(QString::number(angle)));
    }
    for (const double angle : {250.0, 300.0, 350.0}) {
        QVERIFY2(isOrange(ringColorAt(ring, angle)), qPrintable(QString::number(angle)));
    }
    // The gaps at twelve and at two thirds show the track.
    for (const double angle : {0.0, 240.0}) {
        // The middle of a gap has to be neither colour. An arc drawn without its shortening would
        // cover these points.
        const QColor gap = ringColorAt(ring, angle);
        QVERIFY2(!isGreen(gap) && !isOrange(gap), qPrintable(QString::number(angle)));
    }
}

void ReportCardTest::weekBarsShareOneScaleAndStack() {
    const PunctualityReport week = report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), busyWeek());
    ReportScene scene(
        "ShareCard { }",
        {{QStringLiteral("report"), QVariant::fromValue(week)}, {QStringLiteral("now"), msecs(now)}},
        QSize(400, 700));
    // Checked before any search, since the items exist only if the card was created.
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.item("weekBars")->isVisible());
    const QList<QQuickItem*> columns = scene.items("dayColumn");
    // Monday to Friday, and Sunday for its meeting; not Saturday.
    QCOMPARE(columns.size(), 6);

    // Searches inside one column, because every day has segments of the same names. The result is
    // null if the column has no such item.
    const auto segment = [](QQuickItem* column, const char* name) {
        return ReportScene::itemsUnder(column, QLatin1String(name)).value(0);
    };
    // Monday: missed on top, late under it, on time at the base, all above the day's label.
    QQuickItem* monday = columns.at(0);
    // The tops are compared in scene coordinates, where a smaller y is higher up, so it does not
    // matter how the segments are nested.
    const qreal notJoinedY = segment(monday, "notJoinedSegment")->mapToScene({0, 0}).y();
    const qreal lateY = segment(monday, "lateSegment")->mapToScene({0, 0}).y();
    const qreal onTimeY = segment(monday, "onTimeSegment")->mapToScene({0, 0}).y();
    QVERIFY(notJoinedY < lateY && lateY < onTimeY);
    QVERIFY(!segment(monday, "emptyDay")->isVisible());
    // The fullest day (three meetings) fills the bar area; Wednesday's two on time fill two thirds of it.
    const qreal mondayStack = segment(monday, "notJoinedSegment")->height() +
                              segment(monday, "lateSegment")->height() +
                              segment(monday, "onTimeSegment")->height() + 2 * 1.5;
    // The bar area is reached as the segment's grandparent, so wrapping the segments in another
    // item in the QML would change what is measured here.
    const qreal area = segment(monday, "notJoinedSegment")->parentItem()->parentItem()->height();
    // Each meeting gets a third of the area and each segment gives up 1.5 points of it. With an
    // area of 90, Monday's three are 28.5 each; with the two spaces of 1.5 between them that makes
    // 88.5, which is 90 - 1.5.
    QVERIFY(std::abs(mondayStack - (area - 1.5)) < 1.0);
    // Index 2 is Wednesday. Its two meetings form one segment and give up the 1.5 points once:
    // with an area of 90, 60 - 1.5 = 58.5.
    const qreal wednesday = segment(columns.at(2), "onTimeSegment")->height();
    QVERIFY(std::abs(wednesday - (2 * area / 3 - 1.5)) < 0.5);

    // Tuesday and Thursday have none: the flat capsule alone.
    for (const int empty : {1, 3}) {
        // Columns 0 to 4 are Monday to Friday, so 1 and 3 are the days without meetings; column 5
        // is Sunday, as Saturday is left out.
        QQuickItem* day = columns.at(empty);
        QVERIFY(segment(day, "emptyDay")->isVisible());
        QCOMPARE(segment(day, "emptyDay")->height(), 3.0);
        for (const char* name : {"notJoinedSegment", "lateSegment", "onTimeSegment"}) {
            QVERIFY(!segment(day, name)->isVisible());
        }
    }
    // A single meeting is never thinner than 4 points.
    QVERIFY(segment(columns.at(5), "onTimeSegment")->height() >= 4);
}

void ReportCardTest::emptyReportShowsOnlyTheQuotation() {
    const PunctualityReport week = report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), {});
    ReportScene scene("PunctualityReportView { }", {{QStringLiteral("report"), QVariant::fromValue(week)},
                                                    {QStringLiteral("now"), msecs(now)}});
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.item("quoteText")->isVisible());
    QQuickItem* noMeetings = scene.item("noMeetings");
    QVERIFY(noMeetings->isVisible());
    // The wording names the period, so it depends on the report being a weekly one.
    QCOMPARE(noMeetings->property("text").toString(),
             QStringLiteral("No meetings tracked for this week. Wendrel records them as you join."));
    // isVisible() also takes the parents into account, so an item inside a hidden container counts
    // as hidden. The items still have to exist, because the result of the search is used directly.
    for (const char* hidden : {"chart", "weekBars", "footnote"}) {
        QVERIFY2(!scene.item(hidden)->isVisible(), hidden);
    }
    QVERIFY(!scene.item("sharingControls")->isVisible());
    // With nothing to share, the card can still be closed.
    QVERIFY(scene.item("dismissButton")->isVisible());
}

void ReportCardTest::headerFollowsTheReport_data() {
    // The rows vary two things: whether the report was scheduled, which changes the title, icon
    // and button, and whether it has late meetings, which adds the average delay to the row's
    // title.
    QTest::addColumn<PunctualityReport>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("dismiss");
    QTest::addColumn<QString>("lateTitle");
    // One meeting joined 90 seconds late, so the average is 1m 30s. The final true marks the
    // report as scheduled.
    QTest::newRow("morning report") << report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {late(0, 90)},
                                              true)
                                    << "Good morning"
                                    << "sun.max.fill"
                                    << "Got it"
                                    << "Late \u00b7 avg 1m 30s";
    // An average of 120 seconds is whole minutes and is written "2 min", without seconds.
    QTest::newRow("Friday's report") << report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), {late(0, 120)},
                                               true)
                                     << "Happy Friday"
                                     << "party.popper.fill"
                                     << "Got it"
                                     << "Late \u00b7 avg 2 min";
    QTest::newRow("opened by the user")
        << report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), {onTime()}) << "Weekly punctuality"
        << "chart.pie.fill"
        << "Close"
        << "Late";
}

void ReportCardTest::headerFollowsTheReport() {
    QFETCH(PunctualityReport, report);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(QString, dismiss);
    QFETCH(QString, lateTitle);
    ReportScene scene("PunctualityReportView { }", {{QStringLiteral("report"), QVariant::fromValue(report)},
                                                    {QStringLiteral("now"), msecs(now)}});
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QCOMPARE(scene.item("reportTitle")->property("text").toString(), title);
    // The icon's name is a property of the first child of reportIcon, not of reportIcon itself.
    QCOMPARE(scene.item("reportIcon")->childItems().value(0)->property("name").toString(), icon);
    QCOMPARE(scene.item("dismissButton")->property("text").toString(), dismiss);
    QCOMPARE(scene.item("lateRow")->property("title").toString(), lateTitle);
    QVERIFY(scene.item("sharingControls")->isVisible());
    QVERIFY(scene.item("chart")->isVisible());
    // The chart by day belongs to weekly reports only, while the donut is shown for both periods.
    QCOMPARE(scene.item("weekBars")->isVisible(), report.period == ReportPeriod::week);
    // Each row has a single meeting, so the share on time is either all or nothing.
    QCOMPARE(scene.item("percent")->property("text").toString(),
             report.stats.onTime == 1 ? QStringLiteral("100%") : QStringLiteral("0%"));
}

void ReportCardTest::arrowsAndSwitchAskForAnotherReport() {
    // Midnight in Berlin at the start of Monday 2 March. It is given to the report as the earlier
    // day with meetings, and the back arrow has to ask for exactly this instant.
    const Instant earlier = at("2026-03-01T23:00:00Z");
    const PunctualityReport day =
        report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {onTime()}, false, earlier, std::nullopt);
    // Declared before the scene so that it outlives the view, which holds a pointer to it.
    RecordingActions actions;
    ReportScene scene("PunctualityReportView { }",
                      {{QStringLiteral("report"), QVariant::fromValue(day)},
                       {QStringLiteral("now"), msecs(now)},
                       {QStringLiteral("actions"), QVariant::fromValue(&actions)}});
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));

    scene.click(scene.item("previousArrow"));
    QCOMPARE(actions.shown.size(), 1);
    QCOMPARE(actions.shown.last().first, QStringLiteral("day"));
    QCOMPARE(actions.shown.last().second, msecs(earlier));

    // No later day with meetings: the arrow is off and does nothing.
    QQuickItem* next = scene.item("nextArrow");
    // The report was built without a next instant, and that alone turns the arrow off.
    QVERIFY(!next->isEnabled());
    scene.click(next);
    QCOMPARE(actions.shown.size(), 1);

    // Switching to weeks keeps the day's start: the week containing it.
    scene.click(scene.item("segmentWeek"));
    QCOMPARE(actions.shown.size(), 2);
    QCOMPARE(actions.shown.last().first, QStringLiteral("week"));
    QCOMPARE(actions.shown.last().second, msecs(day.start));
    // The period shown already asks for nothing.
    scene.click(scene.item("segmentDay"));
    // The recorder changed nothing after the switch to weeks, so the view still holds the day's
    // report and Day is still the period shown.
    QCOMPARE(actions.shown.size(), 2);

    // The panel hands over the new report; the view follows it.
    const PunctualityReport week = report(ReportPeriod::week, day.start, {onTime()});
    // Only the property is replaced; the view itself stays. Titles, label and bars have to follow
    // through their bindings.
    scene.root()->setProperty("report", QVariant::fromValue(week));
    QCOMPARE(scene.item("reportTitle")->property("text").toString(), QStringLiteral("Weekly punctuality"));
    // The label is relative to the time given to the view: Thursday 5 March lies in the week of 2
    // to 8 March.
    QCOMPARE(scene.item("periodLabel")->property("text").toString(), QStringLiteral("This week"));
    QVERIFY(scene.item("weekBars")->isVisible());
}

void ReportCardTest::returnDismisses() {
    RecordingActions actions;
    const PunctualityReport day = report(ReportPeriod::day, at("2026-03-04T12:00:00Z"), {onTime()}, true);
    ReportScene scene("PunctualityReportView { }",
                      {{QStringLiteral("report"), QVariant::fromValue(day)},
                       {QStringLiteral("now"), msecs(now)},
                       {QStringLiteral("actions"), QVariant::fromValue(&actions)}});
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    // A key press goes to the item with focus in an active window, so both are made sure of before
    // typing.
    QVERIFY(QTest::qWaitForWindowActive(&scene.window()));
    scene.root()->forceActiveFocus();
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    QCOMPARE(actions.dismissed, 1);
    scene.click(scene.item("dismissButton"));
    // Key and button each ask once, so the count goes from 1 to 2 and not further.
    QCOMPARE(actions.dismissed, 2);
    QVERIFY(actions.shown.isEmpty());
}

void ReportCardTest::copiesTheShareCard() {
    RecordingSystemServices services;
    // Set before the scene is created, so that the copies land in the recorder and not on the real
    // clipboard. The setting is static and outlasts the view, so the end of the test takes the
    // pointer to this local object back.
    ReportSharing::useDesktop(&services, nullptr);
    const PunctualityReport week = report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), busyWeek());
    ReportScene scene("PunctualityReportView { }", {{QStringLiteral("report"), QVariant::fromValue(week)},
                                                    {QStringLiteral("now"), msecs(now)}});
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    auto* sharing = scene.root()->property("sharing").value<ReportSharing*>();
    QVERIFY(sharing);
    // The picture may not be there as soon as the view is, so the check is repeated while events
    // are processed. Copying comes only after it.
    QTRY_VERIFY(sharing->imageReady());
    QCOMPARE(sharing->image().width(), 800);

    sharing->copyImage();
    QCOMPARE(services.clipboardWrites.size(), 1);
    QImage pasted;
    // Decoding the bytes shows that the clipboard holds a complete PNG and not merely some data.
    QVERIFY(pasted.loadFromData(services.clipboard.png, "PNG"));
    QCOMPARE(pasted.width(), 800);
    // The picture is the share card: the cream top and the orange tile of its header.
    QVERIFY(pasted.pixelColor(6, 6).blue() < 245);
    QVERIFY(scene.item("copyButton")->property("text") == QStringLiteral("Copied"));

    sharing->copyForEmail();
    QCOMPARE(services.clipboardWrites.size(), 2);
    // The RTF control word \pngblip marks an embedded PNG, so the picture travels inside the text.
    QVERIFY(services.clipboard.rtf.contains("\\pngblip"));
    // The expected text comes from the same function with the same report and time, so this checks
    // that the caption is passed on and not how it is worded. The count in the HTML below is
    // written out: four of busyWeek's seven.
    QCOMPARE(services.clipboard.plainText, ReportImage::caption(week, now));
    QVERIFY(services.clipboard.html->contains(
        QStringLiteral("alt=\"Punctuality report: 4 of 7 meetings on time\"")));

    // Each copy ends its own confirmation after 1.5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!sharing->copied(), 3000);
    QCOMPARE(scene.item("copyButton")->property("text").toString(), QStringLiteral("Copy"));
    ReportSharing::useDesktop(nullptr, nullptr);
}

int main(int argc, char* argv[]) {
    // As in the program: saving a report uses Qt's file dialog, a widget.
    QApplication application(argc, argv);
    ReportCardTest test;
    // The result is the number of failed tests, so the program exits with zero only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportcard.moc"
