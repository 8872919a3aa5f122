// The fills that compute their pixels themselves must show what QPainter shows for the same shape.
#include "ImageComparison.h"
#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/EffectShading.h"
#include "alerts/raster/GradientRamp.h"
#include "alerts/raster/RasterCaches.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTest>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// A convex polygon as a row shape: its corners bend the edges, and each row crosses it once.
RowShape convexShape(const QPolygonF& polygon, QRgb color) {
    QList<double> corners;
    // The range starts reversed so that the first point replaces both ends; an empty polygon would
    // leave top at plus infinity and bottom at minus infinity.
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const QPointF& point : polygon) {
        // Heights go in as the polygon lists them, unsorted and with repeats: the square below
        // gives 60, 60, 200, 200.
        corners << point.y();
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    return {top,
            bottom,
            corners,
            [polygon](double y) {
                // Starting reversed again means that a row which meets no edge returns left
                // greater than right, an empty span. The lambda holds its own copy of the polygon,
                // so it doesn't depend on the caller's.
                double left = std::numeric_limits<double>::infinity(), right = -left;
                for (qsizetype i = 0; i < polygon.size(); ++i) {
                    // The remainder joins the last point to the first, so polygons are listed
                    // without a repeated closing point.
                    const QPointF a = polygon.at(i), b = polygon.at((i + 1) % polygon.size());
                    // Both comparisons are strict, so an edge that merely touches y still counts.
                    // At the triangle's tip, y 12.7, two edges each give x 150.2 and the span has
                    // zero width.
                    if ((y < a.y() && y < b.y()) || (y > a.y() && y > b.y())) {
                        continue;
                    }
                    // A level edge gets here only when y lies exactly on it. Its whole length
                    // belongs to the row, and the interpolation below would divide by zero.
                    if (a.y() == b.y()) {
                        left = std::min({left, a.x(), b.x()});
                        right = std::max({right, a.x(), b.x()});
                        continue;
                    }
                    // For the triangle at y 96.65, halfway up its left edge, this gives 20.3 +
                    // 129.9 * 0.5 = 85.25. The right edge gives about 225.2, and the bottom edge
                    // was skipped.
                    const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                return std::pair{left, right};
            },
            [color](double) { return color; },
            {}};
}

// A thin bar from `from` to `to`, as a stroke with flat ends would cover it.
QPolygonF bar(QPointF from, QPointF to, double width) {
    const QLineF line(from, to);
    // The direction turned by a right angle, at unit length, then stretched to half the width.
    // From (0, 0) to (10, 0) at width 2 it is (0, 1), so the corners lie at y 1 and y -1. The two
    // ends must differ, or the length is zero.
    const QPointF across = QPointF(-line.dy(), line.dx()) / line.length() * (width / 2);
    return QPolygonF{from + across, to + across, to - across, from - across};
}

// Since y grows downwards on an image, a growing angle turns clockwise: 0 points right and 90
// points down.
QPointF onCircle(QPointF centre, double radius, double clockwiseDegrees) {
    const double angle = clockwiseDegrees * std::numbers::pi / 180;
    return centre + radius * QPointF(std::cos(angle), std::sin(angle));
}

} // namespace

// Each test draws one shape into two images and limits how far their pixels may differ. For row
// shapes and ellipses the reference is QPainter's own drawing; for the conic wedge it is the whole
// conic fill, so that test shows only that the two routines agree. Qt Test runs all rows on one
// object, so later cases meet whatever earlier ones left in the caches.
class EffectPixelFillsTest : public QObject {
    Q_OBJECT
private slots:
    void rowShapesMatchQPainter_data();
    void rowShapesMatchQPainter();
    void rowShapeColourFollowsTheRowCentre();
    void ellipseGradientMatchesQRadialGradient_data();
    void ellipseGradientMatchesQRadialGradient();
    void conicWedgeMatchesTheWholeConicFill_data();
    void conicWedgeMatchesTheWholeConicFill();

private:
    // Kept across the cases, as a view keeps it across frames.
    RasterCaches caches;
};

void EffectPixelFillsTest::rowShapesMatchQPainter_data() {
    QTest::addColumn<QList<QPolygonF>>("polygons");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("opacity");
    const QPolygonF triangle{QPointF(20.3, 180.6), QPointF(150.2, 12.7), QPointF(290.8, 170.1)};
    // Nearly level, so that each row holds long stretches of edge and corners in the middle of a row.
    const QPolygonF levelBar = bar(QPointF(30.5, 100.2), QPointF(300.1, 109.7), 3);
    // At scale 1.5 its lower end reaches y 345 or so, still inside the canvas height of 360.
    const QPolygonF steepBar = bar(QPointF(160.2, 10.4), QPointF(150.7, 230.3), 3);
    const QPolygonF square{QPointF(100, 60), QPointF(220, 60), QPointF(220, 200), QPointF(100, 200)};
    QTest::newRow("triangle") << QList<QPolygonF>{triangle} << 1.0 << 1.0;
    QTest::newRow("nearly level thin bar") << QList<QPolygonF>{levelBar} << 1.0 << 1.0;
    QTest::newRow("steep thin bar, scaled") << QList<QPolygonF>{steepBar} << 1.5 << 1.0;
    // The reference applies the opacity to each polygon separately, so lower shapes show through
    // upper ones where they overlap, and the order of the list matters.
    QTest::newRow("overlapping shapes at half opacity")
        << QList<QPolygonF>{square, triangle, levelBar} << 1.0 << 0.5;
}

void EffectPixelFillsTest::rowShapesMatchQPainter() {
    QFETCH(QList<QPolygonF>, polygons);
    QFETCH(double, scale);
    QFETCH(double, opacity);
    // Polygons take their colour by index, so a data row can hold at most three; a fourth would
    // make at() throw.
    const std::array<QColor, 3> colors{QColor(30, 160, 220, 230), QColor(250, 120, 0, 140),
                                       QColor(255, 255, 0, 200)};
    QImage reference = blankCanvas(480, 360);
    QImage composed = blankCanvas(480, 360);
    // Both images start from the same translucent blue, so blending over existing content is
    // compared too.
    reference.fill(QColor(0, 0, 90, 60));
    composed.fill(QColor(0, 0, 90, 60));
    QList<RowShape> shapes;
    for (qsizetype i = 0; i < polygons.size(); ++i) {
        // The row shape gets its colour premultiplied, while the reference brush takes the plain
        // one: red 250 at alpha 140 becomes 137.
        shapes << convexShape(polygons.at(i), qPremultiply(colors.at(static_cast<std::size_t>(i)).rgba()));
    }
    {
        QPainter painter(&reference);
        // Only the reference sets this hint. The painter given to the routine goes without it, yet
        // its edge pixels must still match.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setOpacity(opacity);
        // The default pen would add an outline that the row shapes don't have.
        painter.setPen(Qt::NoPen);
        for (qsizetype i = 0; i < polygons.size(); ++i) {
            painter.setBrush(colors.at(static_cast<std::size_t>(i)));
            painter.drawPolygon(polygons.at(i));
        }
    }
    {
        QPainter painter(&composed);
        painter.scale(scale, scale);
        painter.setOpacity(opacity);
        QVERIFY(EffectRaster::fillRowShapes(painter, caches, shapes));
    }
    QVERIFY2(largestDifference(reference, composed) <= 4,
             qPrintable(QString::number(largestDifference(reference, composed))));
}

void EffectPixelFillsTest::rowShapeColourFollowsTheRowCentre() {
    // A band shaded from top to bottom equals a vertical linear gradient over the same rectangle,
    // including its partly covered first and last rows.
    const QRectF band(10, 20.4, 200, 150.3);
    const QGradientStops stops{
        {0.0, QColor(255, 0, 0, 250)}, {0.6, QColor(255, 200, 0, 120)}, {1.0, QColor(0, 0, 255, 0)}};
    const GradientRamp ramp(stops);
    QImage reference = blankCanvas(220, 200);
    QImage shaded = blankCanvas(220, 200);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(band.topLeft(), band.bottomLeft());
        gradient.setStops(stops);
        painter.fillRect(band, gradient);
    }
    {
        QPainter painter(&shaded);
        QVERIFY(
            EffectRaster::fillRowShapes(painter, caches,
                                        {{band.top(),
                                          band.bottom(),
                                          {},
                                          [&](double) {
                                              // The sides are upright, so the span ignores y and
                                              // the list of corners stays empty.
                                              return std::pair{band.left(), band.right()};
                                          },
                                          [&](double y) { return ramp.at((y - band.top()) / band.height()); },
                                          {}}}));
    }
    // Row 100 has its centre about 0.53 of the way down, where the stops give an alpha near 134.
    // This rules out a match between two empty images.
    QVERIFY(qAlpha(shaded.pixel(100, 100)) > 100);
    QVERIFY2(largestDifference(reference, shaded) <= 2,
             qPrintable(QString::number(largestDifference(reference, shaded))));
}

void EffectPixelFillsTest::ellipseGradientMatchesQRadialGradient_data() {
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QSizeF>("radii");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QGradientStops>("stops");
    QTest::addColumn<int>("tolerance");
    const QGradientStops fading{{0.0, QColor(255, 220, 0, 230)},
                                {0.4, QColor(255, 120, 0, 190)},
                                {0.75, QColor(255, 120, 0, 90)},
                                {1.0, QColor(255, 120, 0, 0)}};
    const QGradientStops solidEdge{{0.0, QColor(255, 255, 255, 255)}, {1.0, QColor(0, 90, 200, 255)}};
    // The centre lies 30 pixels below the canvas, so only the cap from y 180 down to the edge
    // shows, and the sides are cut off too.
    QTest::newRow("flat glow rising from below the bottom edge")
        << QPointF(200, 330) << QSizeF(260, 150) << 1.0 << fading << 2;
    QTest::newRow("tall ellipse inside, scaled")
        << QPointF(130.3, 100) << QSizeF(60, 90) << 1.5 << fading << 2;
    // An opaque edge shows the antialiasing; Qt draws the ellipse from curves, so a few levels differ.
    QTest::newRow("opaque edge") << QPointF(200, 150) << QSizeF(150, 100) << 1.0 << solidEdge << 40;
}

void EffectPixelFillsTest::ellipseGradientMatchesQRadialGradient() {
    QFETCH(QPointF, centre);
    QFETCH(QSizeF, radii);
    QFETCH(double, scale);
    QFETCH(QGradientStops, stops);
    QFETCH(int, tolerance);
    QImage reference = blankCanvas(400, 300);
    QImage shaded = blankCanvas(400, 300);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(centre);
        // This comes after the translation, so it squeezes or stretches around the centre: a
        // circle of radius 260 becomes 150 high at a factor of about 0.58.
        painter.scale(1, radii.height() / radii.width());
        QRadialGradient gradient(QPointF(0, 0), radii.width());
        gradient.setStops(stops);
        QPainterPath disc;
        // A radial gradient continues its last colour beyond its radius, so the disc has to bound
        // the fill, above all for the opaque edge.
        disc.addEllipse(QPointF(0, 0), radii.width(), radii.width());
        painter.fillPath(disc, gradient);
    }
    {
        QPainter painter(&shaded);
        painter.scale(scale, scale);
        QVERIFY(
            EffectShading::fillEllipseRadial(painter, caches, centre, radii.width(), radii.height(), stops));
    }
    QVERIFY(coveredPixels(shaded) > 5000);
    QVERIFY2(largestDifference(reference, shaded) <= tolerance,
             qPrintable(QString::number(largestDifference(reference, shaded))));
}

void EffectPixelFillsTest::conicWedgeMatchesTheWholeConicFill_data() {
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("startAngle");
    QTest::addColumn<QGradientStops>("stops");
    // Centres on the pixel grid's axes of symmetry (the middle of a screen) and off them.
    const QPointF middle(170, 120);
    const QPointF offAxes(163.3, 117.8);
    // Only the last quarter turn is visible, brightest 0.005 of a turn, or 1.8 degrees, before the
    // start ray.
    const QGradientStops trail{{0.0, QColor(255, 80, 0, 0)},
                               {0.75, QColor(255, 80, 0, 0)},
                               {0.995, QColor(255, 80, 0, 110)},
                               {1.0, QColor(255, 80, 0, 0)}};
    const QGradientStops wide{
        {0.0, QColor(0, 0, 255, 0)}, {0.2, QColor(0, 0, 255, 200)}, {0.9, QColor(0, 0, 255, 0)}};
    QTest::newRow("trail behind a beam to the lower right") << middle << 0.6 << trail;
    // 0.2 radians is about 11 degrees, so the quarter-turn trail reaches back to about -79 and
    // crosses angle zero.
    QTest::newRow("trail across three o'clock") << middle << 0.2 << trail;
    QTest::newRow("trail behind a beam pointing up") << middle << -std::numbers::pi / 2 << trail;
    // The whole turns cancel out and leave about 0.197 of a turn, or 71 degrees.
    QTest::newRow("trail at a huge start angle")
        << middle << 800000000.123 * 1.6 * 2 * std::numbers::pi << trail;
    QTest::newRow("trail around a centre off the axes") << offAxes << 2.0 << trail;
    // The half-pixel shift puts the centre exactly on the middle of a pixel, where the offset is
    // zero and no angle is defined.
    QTest::newRow("visible over more than half a turn") << middle + QPointF(0.5, 0.5) << 2.5 << wide;
}

void EffectPixelFillsTest::conicWedgeMatchesTheWholeConicFill() {
    QFETCH(QPointF, centre);
    QFETCH(double, startAngle);
    QFETCH(QGradientStops, stops);
    QImage whole = blankCanvas(340, 240);
    QImage wedge = blankCanvas(340, 240);
    {
        QPainter painter(&whole);
        EffectShading::fillConic(painter, caches, QRectF(whole.rect()), centre, startAngle, stops);
    }
    {
        QPainter painter(&wedge);
        EffectShading::fillConicWedge(painter, caches, QRectF(wedge.rect()), centre, startAngle, stops);
    }
    // Right behind the start ray the trail is at its brightest; ahead of it, nothing.
    const double degrees = std::fmod(startAngle, 2 * std::numbers::pi) * 180 / std::numbers::pi;
    QVERIFY(coveredPixels(wedge) > 5000);
    // Four stops identify the trail; the wide gradient has three and is visible on both sides of
    // the ray. Another gradient with four stops would be held to the trail's limits.
    if (stops.size() == 4) {
        // Five degrees back is position 0.986, with an alpha of about 106. At radius 80 that is
        // some 7 pixels from the ray, so rounding to a whole pixel does no harm.
        QVERIFY(qAlpha(wedge.pixel(onCircle(centre, 80, degrees - 5).toPoint())) > 60);
        QCOMPARE(qAlpha(wedge.pixel(onCircle(centre, 80, degrees + 20).toPoint())), 0);
    }
    // Both interpolate the angle between exact points, from different first columns; next to the
    // centre, where the trail's sharp end spans a pixel or two, that moves it by a visible fraction.
    // Elsewhere both agree.
    int largest = 0;
    for (int y = 0; y < wedge.height(); ++y) {
        for (int x = 0; x < wedge.width(); ++x) {
            // Distances are taken from pixel centres. At 96 pixels out, the trail's 1.8-degree end
            // is about 3 pixels wide.
            if (std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) < 96) {
                continue;
            }
            const QRgb p = whole.pixel(x, y), q = wedge.pixel(x, y);
            largest = std::max({largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    QVERIFY2(largest <= 6, qPrintable(QString::number(largest)));
}

// The class is declared in this source file, so its moc output must be included below for the test
// to link.
QTEST_MAIN(EffectPixelFillsTest)
#include "tst_effectpixelfills.moc"
