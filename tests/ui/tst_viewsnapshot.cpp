/*
 * Renders small QML scenes held in byte arrays to images and checks single pixels, sizes and error
 * texts. Each scene goes into a request with its size in points, scale, colour scheme and initial
 * properties, and comes back as a result holding an image and an error string. Tests that expect a
 * picture mostly check that the error is empty before they read pixels. No snapshot object is
 * shared between test functions, but the software renderer is chosen once for the whole run.
 */
#include "ui/SemanticPalette.h"
#include "ui/ViewSnapshot.h"

#include <QTest>

namespace {

// A 10-point red square at (10, 10) on nothing: the rest shows the background.
const QByteArray squareScene =
    "import QtQuick\n"
    "Item { Rectangle { x: 10; y: 10; width: 10; height: 10; color: \"#ff0000\" } }\n";

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a test with its table by name:
// the slot ending in _data runs first and supplies the rows. Renaming one of a pair without the
// other leaves the test with no columns to fetch.
class ViewSnapshotTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void imageIsThePointSizeTimesTheScale_data();
    void imageIsThePointSizeTimesTheScale();
    void viewsFollowTheRequestedScheme_data();
    void viewsFollowTheRequestedScheme();
    void initialPropertiesReachTheView();
    void textAndSymbolsDrawAtTheScale();
    void heightFollowsWrappedContent();
    void failuresAreExplained_data();
    void failuresAreExplained();
};

// Qt Test calls this slot once before the others, so the renderer is chosen before the first
// ViewSnapshot exists.
void ViewSnapshotTest::initTestCase() {
    ViewSnapshot::useSoftwareRenderer();
}

void ViewSnapshotTest::imageIsThePointSizeTimesTheScale_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("1x") << QSizeF(120, 40) << 1.0 << QSize(120, 40);
    QTest::newRow("2x") << QSizeF(120, 40) << 2.0 << QSize(240, 80);
    QTest::newRow("3x") << QSizeF(50, 30) << 3.0 << QSize(150, 90);
    // A fractional point size is fine when it lands on whole pixels: 100.5 × 2 = 201.
    QTest::newRow("half points at 2x") << QSizeF(100.5, 30) << 2.0 << QSize(201, 60);
}

void ViewSnapshotTest::imageIsThePointSizeTimesTheScale() {
    QFETCH(QSizeF, size);
    QFETCH(qreal, scale);
    QFETCH(QSize, pixels);
    ViewSnapshot snapshot;
    const ViewSnapshot::Result result =
        snapshot.render({QUrl(), squareScene, size, scale, Theme::Scheme::Light, {}});
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.image.size(), pixels);
    // The image carries its scale as device pixel ratio, while size() above still counts raw
    // pixels.
    QCOMPARE(result.image.devicePixelRatio(), scale);

    // The square covers points 10 to 20 whatever the scale; the view is scaled, not the canvas enlarged.
    const auto at = [&](double x, double y) {
        // Takes points and truncates to a pixel index. At 3x the square covers pixels 30 to 59,
        // and (10.2, 19.8) becomes (30, 59), its bottom left corner pixel, so an edge that is off
        // by one pixel shows up.
        return result.image.pixelColor(int(x * scale), int(y * scale));
    };
    QCOMPARE(at(15, 15), QColor(255, 0, 0));
    QCOMPARE(at(10.2, 19.8), QColor(255, 0, 0));
    QCOMPARE(at(22, 15), SemanticPalette::light().windowBackground);
    QCOMPARE(at(15, 22), SemanticPalette::light().windowBackground);
}

void ViewSnapshotTest::viewsFollowTheRequestedScheme_data() {
    QTest::addColumn<Theme::Scheme>("scheme");
    QTest::addColumn<SemanticPalette>("palette");
    QTest::newRow("light") << Theme::Scheme::Light << SemanticPalette::light();
    QTest::newRow("dark") << Theme::Scheme::Dark << SemanticPalette::dark();
}

// Whatever the desktop's scheme: the background and the theme's colours in the view are the scheme's.
void ViewSnapshotTest::viewsFollowTheRequestedScheme() {
    QFETCH(Theme::Scheme, scheme);
    QFETCH(SemanticPalette, palette);
    const QByteArray scene = "import QtQuick\nimport Wendrel.Ui\n"
                             "Item { Rectangle { width: 20; height: 20; color: Theme.textBackground } }\n";
    ViewSnapshot snapshot;
    // One snapshot object renders views in both schemes, one after the other.
    for (const Theme::Scheme other : {Theme::Scheme::Light, Theme::Scheme::Dark})
        QVERIFY(snapshot.render({QUrl(), scene, QSizeF(40, 40), 1, other, {}}).error.isEmpty());
    // The loop ends on dark, so the light row proves that the same object can switch back. At 2x
    // the picture is 80 pixels square and the rectangle fills pixels 0 to 39: (10, 10) lies inside
    // it and (70, 70) on the background.
    const ViewSnapshot::Result result = snapshot.render({QUrl(), scene, QSizeF(40, 40), 2, scheme, {}});
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.image.pixelColor(10, 10), palette.textBackground);
    QCOMPARE(result.image.pixelColor(70, 70), palette.windowBackground);
    QCOMPARE(result.image.pixelColor(70, 70).alpha(), 255);
}

void ViewSnapshotTest::initialPropertiesReachTheView() {
    const QByteArray scene = "import QtQuick\n"
                             "Rectangle { required property color fillColor; property int inset: 0;"
                             " color: \"white\"; Rectangle { anchors.fill: parent; anchors.margins: inset;"
                             " color: fillColor } }\n";
    ViewSnapshot snapshot;
    // fillColor is required, so creation fails unless it is set along with the object. inset has a
    // default, and overriding it leaves a white border of 10 pixels; had it stayed 0, (5, 5) would
    // be green. The root gives no size, so it must take the requested one for the inner rectangle
    // to show.
    const ViewSnapshot::Result result = snapshot.render(
        {QUrl(), scene, QSizeF(40, 40), 1, Theme::Scheme::Light,
         QVariantMap{{QStringLiteral("fillColor"), QColor(0, 200, 0)}, {QStringLiteral("inset"), 10}}});
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.image.pixelColor(20, 20), QColor(0, 200, 0));
    QCOMPARE(result.image.pixelColor(5, 5), QColor(Qt::white));
}

// At twice the scale, text and symbols are drawn at twice the resolution, not enlarged: their strokes
// are twice as many pixels wide while the antialiased fringe stays one pixel, so the share of solid
// pixels among the inked ones grows well beyond what enlarging the smaller picture would give.
void ViewSnapshotTest::textAndSymbolsDrawAtTheScale() {
    const QByteArray scene =
        "import QtQuick\nimport Wendrel.Ui\n"
        "Rectangle { color: \"white\"\n"
        "  Symbol { x: 4; y: 4; name: \"gearshape\"; pointSize: 16; color: \"black\" }\n"
        "  Text { x: 30; y: 4; text: \"Wendrel 0123\"; font: Theme.body; color: \"black\" } }\n";
    ViewSnapshot snapshot;
    // Returns solid pixels divided by inked ones, between 0 and 1. An image without ink gives 0.0
    // instead of dividing by zero.
    const auto solidShare = [&](qreal scale) {
        const ViewSnapshot::Result result =
            snapshot.render({QUrl(), scene, QSizeF(120, 28), scale, Theme::Scheme::Light, {}});
        int ink = 0;
        int solid = 0;
        for (int y = 0; y < result.image.height(); ++y) {
            for (int x = 0; x < result.image.width(); ++x) {
                const int grey = qGray(result.image.pixel(x, y));
                // The comparisons add 0 or 1. Every solid pixel also counts as ink; the greys from
                // 6 to 249 are the fringe, and anything lighter is taken as paper.
                ink += grey < 250;
                solid += grey <= 5;
            }
        }
        return ink > 0 ? double(solid) / ink : 0.0;
    };
    const double once = solidShare(1);
    const double twice = solidShare(2);
    // The comparison is strict, so two blank pictures fail too: 0 is not greater than 0. A share
    // of 0.1 at 1x needs more than 0.2 at 2x.
    QVERIFY2(twice > once * 2, qPrintable(QStringLiteral("%1 at 1x, %2 at 2x").arg(once).arg(twice)));
}

void ViewSnapshotTest::heightFollowsWrappedContent() {
    // A column's height changes only when it is polished after its text wrapped at the given width: the
    // red bar under the text must still be in the picture.
    const QByteArray wrappingColumn = "import QtQuick\n"
                                      "Column {\n"
                                      "  Text { width: parent.width; wrapMode: Text.Wrap;\n"
                                      "         text: 'a few words that wrap '.repeat(12) }\n"
                                      "  Rectangle { width: parent.width; height: 6; color: '#ff0000' }\n"
                                      "}\n";
    ViewSnapshot snapshot;
    SnapshotRequest request{QUrl(), wrappingColumn, QSizeF(120, 10), 1, Theme::Scheme::Light, {}};
    // The height of 10 in the request is far too small for the text; with this flag the content
    // decides the height, while the width stays 120 and sets where lines wrap.
    request.heightFromContent = true;
    const ViewSnapshot::Result result = snapshot.render(request);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.image.width(), 120);
    QVERIFY2(result.image.height() > 60, "the text wraps onto many lines");
    // The bar must fill exactly the last six rows. In a picture 100 pixels high those are rows 94
    // to 99, and row 93 must no longer be red. This catches both a cut-off bar and spare space
    // below it.
    QCOMPARE(result.image.pixelColor(60, result.image.height() - 1), QColor(255, 0, 0));
    QCOMPARE(result.image.pixelColor(60, result.image.height() - 6), QColor(255, 0, 0));
    QVERIFY(result.image.pixelColor(60, result.image.height() - 7) != QColor(255, 0, 0));
}

// The error column holds only a fragment of the expected message, so positions or other details
// around it may vary. The first rows fail in the QML itself, the last three on the size or scale
// of a valid scene.
void ViewSnapshotTest::failuresAreExplained_data() {
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("error");
    QTest::newRow("broken QML") << QByteArray("import QtQuick\nItem {") << QSizeF(10, 10) << 1.0
                                << "Expected token";
    QTest::newRow("unknown type") << QByteArray("import QtQuick\nNoSuchView {}") << QSizeF(10, 10) << 1.0
                                  << "NoSuchView is not a type";
    QTest::newRow("not an item") << QByteArray("import QtQuick\nQtObject {}") << QSizeF(10, 10) << 1.0
                                 << "not a Qt Quick item";
    QTest::newRow("missing required property")
        << QByteArray("import QtQuick\nItem { required property int count }") << QSizeF(10, 10) << 1.0
        << "count";
    QTest::newRow("empty size") << squareScene << QSizeF(0, 10) << 1.0 << "must be positive";
    QTest::newRow("no scale") << squareScene << QSizeF(10, 10) << 0.0 << "must be positive";
    // The limit applies to pixels, not points: 5000 points would fit at 1x, but 5000 × 2 = 10000
    // exceeds 8192.
    QTest::newRow("too large") << squareScene << QSizeF(5000, 100) << 2.0 << "at most 8192 pixels";
}

void ViewSnapshotTest::failuresAreExplained() {
    QFETCH(QByteArray, qml);
    QFETCH(QSizeF, size);
    QFETCH(qreal, scale);
    QFETCH(QString, error);
    ViewSnapshot snapshot;
    const ViewSnapshot::Result result = snapshot.render({QUrl(), qml, size, scale, Theme::Scheme::Light, {}});
    // A failed render must give a null image as well as a message, never a partial picture.
    QVERIFY(result.image.isNull());
    QVERIFY2(result.error.contains(error), qPrintable(result.error));
}

// Supplies main() with the application object that the GUI classes need. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ViewSnapshotTest)
#include "tst_viewsnapshot.moc"
