#include "ui/PanelMotion.h"
#include "ui/QuickScene.h"

#include <QTest>
#include <algorithm>
#include <vector>

namespace {

// A stack of two views that swaps the first for the second with the edge transition of `edge`.
QByteArray stackSwapping(const QByteArray& edge) {
    return "import QtQuick\nimport QtQuick.Controls\nimport Wendrel.Ui\n"
           "StackView {\n"
           "  id: stack\n"
           "  property Item leaving\n"
           "  property Item entering\n"
           "  replaceEnter: EdgeTransition { edge: PanelMotion." +
           edge +
           "; entering: true; distance: stack.width }\n"
           "  replaceExit: EdgeTransition { edge: PanelMotion." +
           edge +
           "; entering: false; distance: stack.width }\n"
           "  initialItem: Rectangle { color: \"red\" }\n"
           "  Component { id: second; Rectangle { color: \"blue\" } }\n"
           "  function swap() { leaving = currentItem; replace(second); entering = currentItem }\n"
           "}\n";
}

struct Track {
    std::vector<double> x;
    std::vector<double> opacity;
};

void record(QQuickItem* item, Track& track) {
    QObject::connect(item, &QQuickItem::xChanged, item, [item, &track] { track.x.push_back(item->x()); });
    QObject::connect(item, &QQuickItem::opacityChanged, item,
                     [item, &track] { track.opacity.push_back(item->opacity()); });
}

bool monotonic(const std::vector<double>& values, bool rising) {
    for (size_t i = 1; i < values.size(); ++i) {
        if (rising ? values[i] < values[i - 1] : values[i] > values[i - 1])
            return false;
    }
    return true;
}

} // namespace

class PanelMotionTest : public QObject {
    Q_OBJECT
private slots:
    void curvesAsQmlSeesThem_data();
    void curvesAsQmlSeesThem();
    void edgeTransitionsMoveFromAndToTheirEdge_data();
    void edgeTransitionsMoveFromAndToTheirEdge();
};

void PanelMotionTest::curvesAsQmlSeesThem_data() {
    QTest::addColumn<QByteArray>("motion");
    QTest::addColumn<int>("duration");
    QTest::addColumn<double>("atAQuarter"); // eased progress a quarter of the way through
    QTest::addColumn<double>("atHalf");

    // The slide starts fast and settles gently: three quarters of the way after a quarter of the time.
    QTest::newRow("slide") << QByteArray("slide") << 320 << 0.78 << 0.957;
    QTest::newRow("expand") << QByteArray("expand") << 320 << 0.78 << 0.957;
    // Ease-in-out: slow at both ends, halfway at half time.
    QTest::newRow("fade") << QByteArray("fade") << 220 << 0.13 << 0.5;
}

void PanelMotionTest::curvesAsQmlSeesThem() {
    QFETCH(QByteArray, motion);
    QFETCH(int, duration);
    QFETCH(double, atAQuarter);
    QFETCH(double, atHalf);
    QuickScene scene("import QtQuick\nimport Wendrel.Ui\n"
                     "Item { NumberAnimation { objectName: \"animation\"; easing: PanelMotion." +
                     motion + ".easing; duration: PanelMotion." + motion + ".duration } }\n");
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QObject* found = scene.root()->findChild<QObject*>(QStringLiteral("animation"));
    QVERIFY(found);
    QCOMPARE(found->property("duration").toInt(), duration);
    const QEasingCurve curve = found->property("easing").value<QEasingCurve>();
    QVERIFY2(std::abs(curve.valueForProgress(0.25) - atAQuarter) < 0.02,
             qPrintable(QString::number(curve.valueForProgress(0.25))));
    QVERIFY2(std::abs(curve.valueForProgress(0.5) - atHalf) < 0.02,
             qPrintable(QString::number(curve.valueForProgress(0.5))));
    QCOMPARE(curve.valueForProgress(0), 0.0);
    QCOMPARE(curve.valueForProgress(1), 1.0);
}

void PanelMotionTest::edgeTransitionsMoveFromAndToTheirEdge_data() {
    QTest::addColumn<QByteArray>("edge");
    QTest::addColumn<double>("side"); // +1: the right (trailing) edge, -1: the left (leading) edge
    QTest::newRow("push") << QByteArray("push") << 1.0;
    QTest::newRow("pop") << QByteArray("pop") << -1.0;
}

void PanelMotionTest::edgeTransitionsMoveFromAndToTheirEdge() {
    QFETCH(QByteArray, edge);
    QFETCH(double, side);
    QuickScene scene(stackSwapping(edge), QSize(200, 100));
    QVERIFY2(scene.error().isEmpty(), qPrintable(scene.error()));
    QVERIFY(scene.show());
    QQuickItem* stack = scene.root();

    QMetaObject::invokeMethod(stack, "swap");
    auto* entering = stack->property("entering").value<QQuickItem*>();
    auto* leaving = stack->property("leaving").value<QQuickItem*>();
    QVERIFY(entering && leaving && entering != leaving);
    Track in;
    Track out;
    record(entering, in);
    record(leaving, out);
    QTRY_VERIFY(!stack->property("busy").toBool());

    // The entering view travels from the edge to its place and fades in.
    QVERIFY(!in.x.empty() && !in.opacity.empty());
    QCOMPARE(entering->x(), 0.0);
    QCOMPARE(entering->opacity(), 1.0);
    for (const double x : in.x)
        QVERIFY2(x * side >= 0 && std::abs(x) <= 200, qPrintable(QString::number(x)));
    QVERIFY(
        std::any_of(in.x.begin(), in.x.end(), [](double x) { return std::abs(x) > 1 && std::abs(x) < 199; }));
    QVERIFY(monotonic(in.opacity, true));

    // The leaving view travels out towards the same edge and fades out.
    QVERIFY(!out.x.empty());
    for (const double x : out.x)
        QVERIFY2(x * side >= 0, qPrintable(QString::number(x)));
    QVERIFY(std::any_of(out.x.begin(), out.x.end(), [](double x) { return std::abs(x) > 1; }));
    QVERIFY(monotonic(out.opacity, false));
}

QTEST_MAIN(PanelMotionTest)
#include "tst_panelmotion.moc"
