/*
 * Checks the drawing helpers against an independent answer: a closed formula, geometry worked out
 * by hand, or the picture QPainter makes of the same shape. The comparing cases draw twice onto
 * equal blank canvases, once through Qt and once through the helper, and allow a few levels of
 * difference per pixel. Most of them also check that something was drawn at all, because two blank
 * canvases would agree perfectly. One set of raster caches serves the whole run, so a helper must
 * give the right picture whatever an earlier case left in it.
 */
#include "EffectCanvas.h"
#include "ImageComparison.h"
#include "alerts/EffectMath.h"
#include "alerts/raster/DashedFrame.h"
#include "alerts/raster/EffectFilters.h"
#include "alerts/raster/EffectPaths.h"
#include "alerts/raster/EffectRaster.h"
#include "alerts/raster/EffectShading.h"
#include "alerts/raster/EffectStroke.h"
#include "alerts/raster/RasterCaches.h"
#include "alerts/raster/RoundedTrack.h"

#include <QTest>
#include <cmath>
#include <numbers>

namespace {

// Because y grows downwards, a positive angle turns clockwise on screen: 0 degrees is three
// o'clock and 90 degrees is six o'clock, at (centre.x, centre.y + radius).
QPointF onCircle(QPointF centre, double radius, double clockwiseDegrees) {
    const double angle = clockwiseDegrees * std::numbers::pi / 180;
    return centre + radius * QPointF(std::cos(angle), std::sin(angle)); // y grows downwards
}

// What QPainter draws stroking `path` with `pen`, antialiased, on a painter scaled by `scale`.
QImage strokedByQPainter(QSize size, double scale, const QPainterPath& path, const QPen& pen) {
    // The size is in device pixels and is not scaled, while path and pen are in the painter's
    // units: a pen 10 wide at scale 1.5 covers 15 pixels.
    QImage image = blankCanvas(size.width(), size.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.strokePath(path, pen);
    return image;
}

} // namespace

// Qt Test runs the slots on a single object in the order of their declaration, and runs a test
// once for each row of the _data slot with its name. A row's values must therefore follow the
// order and the types of the addColumn calls, which QFETCH then reads by name.
class EffectHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void fractionalParts_data();
    void fractionalParts();
    void conicGradientTurnsClockwiseOnScreen_data();
    void conicGradientTurnsClockwiseOnScreen();
    void conicFillMatchesConicGradient();
    void conicFillHasNoSeams();
    void trimsToAFractionOfTheLength_data();
    void trimsToAFractionOfTheLength();
    void trimsCurvesAsCurves();
    void tangentArcIsACircleTouchingBothLines();
    void tangentArcOfCollinearPointsIsALine();
    void gaussianBlurSpreadsAnEdgeByItsDeviation();
    void blurStaysInsideItsReachAndKeepsTheAmountOfColour();
    void blurOverEdgeStripsEqualsBlurOverTheWholeCanvas();
    void shadowFallsBehindTheShapeAtItsOffset();
    void reducedBlurMatchesTheFullResolutionBlur_data();
    void reducedBlurMatchesTheFullResolutionBlur();
    void shadedPathFillMatchesQPainter_data();
    void shadedPathFillMatchesQPainter();
    void shadedPathFillFollowsAChangedShape();
    void conicPathFillMatchesConicGradient();
    void roundedTrackMatchesQPainterStroke_data();
    void axisGradientMatchesQLinearGradient_data();
    void dashedFrameMatchesQPainterStroke_data();
    void dashedFrameMatchesQPainterStroke();
    void axisGradientMatchesQLinearGradient();
    void roundedTrackMatchesQPainterStroke();

private:
    // Kept across the cases, as a view keeps it across frames.
    RasterCaches caches;
};

void EffectHelpersTest::fractionalParts_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("frac");
    QTest::addColumn<double>("tfrac");
    QTest::newRow("positive") << 2.75 << 0.75 << 0.75;
    // The two functions part ways below zero: frac counts up from the next lower whole number,
    // −0.25 − (−1) = 0.75, while tfrac cuts towards zero and keeps the sign.
    QTest::newRow("negative") << -0.25 << 0.75 << -0.25;
    // The comparison of doubles is relative, so an expected zero has to be met exactly.
    QTest::newRow("whole") << 3.0 << 0.0 << 0.0;
    // This value is exact in a double. In a float, whose steps are 64 wide at this size, the half
    // would be lost.
    QTest::newRow("large time") << 800000000.5 << 0.5 << 0.5;
}

void EffectHelpersTest::fractionalParts() {
    QFETCH(double, x);
    QFETCH(double, frac);
    QFETCH(double, tfrac);
    QCOMPARE(EffectMath::frac(x), frac);
    QCOMPARE(EffectMath::tfrac(x), tfrac);
}

// The expected location is the clockwise angle from the start to the probe, as a share of a turn.
// The start is in radians and the probe in degrees.
void EffectHelpersTest::conicGradientTurnsClockwiseOnScreen_data() {
    QTest::addColumn<double>("startAngle");
    QTest::addColumn<double>("probeDegrees"); // clockwise from three o'clock
    QTest::addColumn<double>("location");     // expected gradient location there
    QTest::newRow("just after the start") << 0.0 << 20.0 << 20.0 / 360;
    QTest::newRow("six o'clock") << 0.0 << 90.0 << 0.25;
    QTest::newRow("just before the end") << 0.0 << 340.0 << 340.0 / 360;
    // The start lies at 90 degrees, so a probe at 180 is (180 − 90) / 360 = 0.25 of a turn along.
    QTest::newRow("start at six o'clock") << std::numbers::pi / 2 << 180.0 << 0.25;
    // The thousand whole turns must drop out, leaving a start of 180 degrees: (270 − 180) / 360 =
    // 0.25.
    QTest::newRow("start after many turns")
        << 1000 * 2 * std::numbers::pi + std::numbers::pi << 270.0 << 0.25;
}

void EffectHelpersTest::conicGradientTurnsClockwiseOnScreen() {
    QFETCH(double, startAngle);
    QFETCH(double, probeDegrees);
    QFETCH(double, location);
    QImage image = blankCanvas(200, 200);
    {
        QPainter painter(&image);
        // With red at location 0 and blue at 1, the blue channel reads directly as the location
        // and the red one as 1 minus it. A gradient turning the wrong way would show 0.75 where
        // 0.25 is expected.
        painter.fillRect(image.rect(),
                         QBrush(EffectShading::conic(QPointF(100, 100), startAngle,
                                                     EffectShading::evenly({Qt::red, Qt::blue}))));
    }
    // Far from the centre a pixel spans only a small angle, so rounding the probe to a whole pixel
    // stays well inside the tolerance: one pixel at radius 80 is about 0.002 of a turn.
    const QPointF probe = onCircle(QPointF(100, 100), 80, probeDegrees);
    const QColor color = image.pixelColor(probe.toPoint());
    QVERIFY2(std::abs(color.blueF() - location) < 0.03,
             qPrintable(QStringLiteral("blue %1, expected %2").arg(color.blueF()).arg(location)));
    QVERIFY(std::abs(color.redF() - (1 - location)) < 0.03);
}

void EffectHelpersTest::conicFillMatchesConicGradient() {
    // Both ends are fully transparent, so nothing jumps where the turn closes although their hues
    // differ. The first 0.6 of the turn, 216 degrees, stays empty.
    const QGradientStops stops{{0.0, QColor(255, 0, 0, 0)},
                               {0.6, QColor(255, 0, 0, 0)},
                               {0.9, QColor(255, 128, 0, 200)},
                               {1.0, QColor(0, 0, 255, 0)}};
    const QPointF centre(110, 90);
    const double start = 2.0;
    QImage reference = blankCanvas(220, 180);
    QImage reduced = blankCanvas(220, 180);
    {
        QPainter painter(&reference);
        painter.fillRect(reference.rect(), QBrush(EffectShading::conic(centre, start, stops)));
    }
    {
        QPainter painter(&reduced);
        EffectShading::fillConic(painter, caches, QRectF(reduced.rect()), centre, start, stops);
    }
    // Away from the centre both agree to a few levels: the reduced resolution loses nothing of a
    // gradient that is continuous around the turn.
    for (double degrees = 0; degrees < 360; degrees += 7) {
        // Adding the start angle, 2 radians or about 115 degrees, makes the loop variable the
        // gradient's own angle: 0 probes the closing seam and 324 the strongest stop at 0.9.
        const QPoint probe = onCircle(centre, 70, degrees + start * 180 / std::numbers::pi).toPoint();
        const QRgb a = reference.pixel(probe), b = reduced.pixel(probe);
        QVERIFY2(
            std::abs(qAlpha(a) - qAlpha(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4,
            qPrintable(QStringLiteral("at %1 degrees: %2 vs %3").arg(degrees).arg(a, 0, 16).arg(b, 0, 16)));
    }
}

void EffectHelpersTest::conicFillHasNoSeams() {
    QImage image = blankCanvas(300, 200);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Equal colours at both ends make the expected picture one flat alpha. Half transparency
        // reveals faults either way: a pixel painted twice would rise to about 192, and one
        // covered in part would fall below 128. The off-centre middle and the odd start angle keep
        // the seam from running along a pixel row.
        EffectShading::fillConic(painter, caches, QRectF(image.rect()), QPointF(140, 90), 0.3,
                                 {{0.0, QColor(0, 0, 0, 128)}, {1.0, QColor(0, 0, 0, 128)}});
    }
    // Every pixel is covered exactly once: no gaps, no doubled edges, no seam where the turn closes.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QVERIFY2(qAlpha(image.pixel(x, y)) == 128,
                     qPrintable(QStringLiteral("%1 at %2, %3").arg(qAlpha(image.pixel(x, y))).arg(x).arg(y)));
        }
    }
}

void EffectHelpersTest::trimsToAFractionOfTheLength_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QPointF>("end");
    QTest::newRow("quarter along the top") << 0.25 << QPointF(75, 0);
    // Half is 150: the top edge of 100 and then the right side of 50.
    QTest::newRow("half at the far corner") << 0.5 << QPointF(100, 50);
    // 0.9 of 300 is 270. Top, right side and bottom take 250 and end at (0, 50), so 20 remain to
    // go up the left side, to y = 30.
    QTest::newRow("most, on the closing edge") << 0.9 << QPointF(0, 30);
}

void EffectHelpersTest::trimsToAFractionOfTheLength() {
    QFETCH(double, fraction);
    QFETCH(QPointF, end);
    QPainterPath rectangle;
    rectangle.addRect(0, 0, 100, 50); // 300 long, clockwise on screen from the top left
    const QPainterPath part = EffectPaths::trimmed(rectangle, fraction);
    QVERIFY(QLineF(part.currentPosition(), end).length() < 1e-6);
    QVERIFY(std::abs(part.length() - 300 * fraction) < 1e-6);
    // The two limits are special: nothing at 0, and at 1 the original path element for element,
    // not merely one of equal length.
    QVERIFY(EffectPaths::trimmed(rectangle, 0).isEmpty());
    QCOMPARE(EffectPaths::trimmed(rectangle, 1), rectangle);
}

void EffectHelpersTest::trimsCurvesAsCurves() {
    QPainterPath circle;
    circle.addEllipse(QPointF(50, 50), 40, 40);
    // addEllipse starts at three o'clock and runs clockwise, so the half is the lower one on
    // screen.
    const QPainterPath half = EffectPaths::trimmed(circle, 0.5);
    // Half the circumference from three o'clock ends at nine o'clock, on the circle.
    QVERIFY2(
        QLineF(half.currentPosition(), QPointF(10, 50)).length() < 0.05,
        qPrintable(QStringLiteral("%1, %2").arg(half.currentPosition().x()).arg(half.currentPosition().y())));
    // Samples along the way, since a correct end point alone would not show that the curve
    // survived. A quarter circle replaced by its chord would come as close as 40 · cos 45° = 28.3
    // to the centre.
    for (double percent = 0; percent <= 1; percent += 0.05) {
        QVERIFY(std::abs(QLineF(half.pointAtPercent(percent), QPointF(50, 50)).length() - 40) < 0.05);
    }
    QVERIFY(std::abs(half.length() - circle.length() / 2) < 0.05);
}

void EffectHelpersTest::tangentArcIsACircleTouchingBothLines() {
    QPainterPath path;
    path.moveTo(0, 0);
    // At a right angle the circle touches each line one radius from the corner: at (80, 0) on the
    // way in and (100, 20) on the way out. That puts its centre at (80, 20).
    EffectPaths::addTangentArc(path, QPointF(100, 0), QPointF(100, 100), 20);
    QVERIFY(QLineF(path.currentPosition(), QPointF(100, 20)).length() < 1e-9);
    const QPointF centre(80, 20);
    int onArc = 0;
    for (double percent = 0; percent <= 1.0; percent += 0.01) {
        const QPointF point = path.pointAtPercent(percent);
        // The small excess over 80 leaves samples at the touching point itself to the straight
        // branch.
        if (point.x() > 80.001) {
            QVERIFY(std::abs(QLineF(point, centre).length() - 20) < 0.02);
            ++onArc;
        } else {
            QCOMPARE(point.y(), 0.0); // the straight lead-in
        }
    }
    // Makes sure the loop reached the arc, which is 31.4 of the 111.4 points of length, or roughly
    // 28 of the samples.
    QVERIFY(onArc > 5);
}

void EffectHelpersTest::tangentArcOfCollinearPointsIsALine() {
    QPainterPath path;
    path.moveTo(0, 0);
    // Without a turn there is no circle to fit, so the path just runs to the corner point, not on
    // to the third one. The two elements are the moveTo and one lineTo.
    EffectPaths::addTangentArc(path, QPointF(50, 0), QPointF(100, 0), 14);
    QCOMPARE(path.currentPosition(), QPointF(50, 0));
    QCOMPARE(path.elementCount(), 2);
}

void EffectHelpersTest::gaussianBlurSpreadsAnEdgeByItsDeviation() {
    QImage image = blankCanvas(80, 40);
    // The temporary painter ends with this statement, before the blur works on the image's pixels.
    QPainter(&image).fillRect(0, 0, 40, 40, Qt::white);
    const double sigma = 4;
    // The deviation is in pixels here, unlike the radius the drawing functions take in painter
    // units.
    EffectFilters::gaussianBlur(image, sigma);
    // Across a straight edge a Gaussian blur gives the normal distribution's tail.
    for (int x = 30; x < 50; ++x) {
        // Measured from the pixel's centre to the edge at x = 40. Pixel 39 lies 0.5 inside, or
        // 0.125 deviations, which gives about 0.55, and pixel 40 mirrors it with 0.45. Row 20 is
        // five deviations from the top and bottom of the canvas, so their fall-off does not reach
        // it.
        const double distance = (x + 0.5) - 40;
        const double expected = 0.5 * std::erfc(distance / (sigma * std::numbers::sqrt2));
        QVERIFY2(std::abs(qAlpha(image.pixel(x, 20)) / 255.0 - expected) < 0.02,
                 qPrintable(
                     QStringLiteral("x %1: %2 vs %3").arg(x).arg(qAlpha(image.pixel(x, 20))).arg(expected)));
    }
}

void EffectHelpersTest::blurStaysInsideItsReachAndKeepsTheAmountOfColour() {
    QImage image = blankCanvas(200, 200);
    const QRectF square(80, 80, 40, 40);
    const double radius = 8;
    // Three radii on each side: 80 − 24 = 56 to 120 + 24 = 144. The same rectangle is handed to
    // the helper as the area it may draw in.
    const QRectF reach = square.adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius);
    {
        QPainter painter(&image);
        // The callback paints the sharp shape into a layer in the canvas's own coordinates; only
        // its blurred form reaches the painter.
        EffectFilters::drawBlurred(painter, caches, {reach}, radius,
                                   [&](QPainter& layer) { layer.fillRect(square, Qt::white); });
    }
    double total = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            // One more pixel is granted all round for the rounding of the area to whole pixels.
            // Beyond it the alpha must be exactly 0.
            if (!reach.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5))) {
                QCOMPARE(alpha, 0);
            }
            total += alpha / 255.0;
        }
    }
    // A blur only moves colour about, so the alphas must still add up to the square's 40 · 40 =
    // 1600 opaque pixels, give or take 48.
    QVERIFY2(std::abs(total - 1600) < 1600 * 0.03, qPrintable(QString::number(total)));
    QVERIFY(alphaAt(image, 100, 100) > 0.9);                                   // the middle stays solid
    QVERIFY(alphaAt(image, 80, 100) > 0.35 && alphaAt(image, 80, 100) < 0.65); // the edge is half
}

void EffectHelpersTest::blurOverEdgeStripsEqualsBlurOverTheWholeCanvas() {
    const QRectF bounds(0, 0, 320, 200);
    const auto ring = [](QPainter& layer) {
        QPainterPath path;
        path.addRoundedRect(QRectF(6, 6, 308, 188), 18, 18);
        layer.strokePath(path, QPen(QColor(255, 120, 0), 12));
    };
    QImage whole = blankCanvas(320, 200);
    QImage strips = blankCanvas(320, 200);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        EffectFilters::drawBlurred(painter, caches, {bounds}, 12, ring);
    }
    {
        QPainter painter(&strips);
        painter.setRenderHint(QPainter::Antialiasing);
        // The band must hold everything the blur can touch. The ring's inner edge lies 6 + 6 = 12
        // inside the bounds and the blur reaches 3 · 12 = 36 further, to 48, which is within the
        // band's depth of 62. The strips leave a middle of 196 by 76 out of the work.
        EffectFilters::drawBlurred(painter, caches, EffectFilters::edgeBand(bounds, 12 + 6 + 36 + 8), 12,
                                   ring);
    }
    QVERIFY(alphaAt(whole, 10, 100) > 0.3);
    // Where two strips meet, a blur that stopped at a strip's border would leave a visible step;
    // the whole canvas has no such borders and serves as the reference.
    QVERIFY2(largestDifference(whole, strips) <= 2,
             qPrintable(QString::number(largestDifference(whole, strips))));
}

void EffectHelpersTest::shadowFallsBehindTheShapeAtItsOffset() {
    QImage image = blankCanvas(200, 200);
    const QRectF square(60, 60, 60, 60);
    {
        QPainter painter(&image);
        EffectFilters::drawWithShadow(painter, caches, {QRectF(0, 0, 200, 200)}, QColor(0, 0, 255), 8,
                                      QPointF(12, 12),
                                      [&](QPainter& layer) { layer.fillRect(square, Qt::white); });
    }
    QCOMPARE(image.pixelColor(90, 90), QColor(Qt::white)); // the shape on top, unblurred
    // The shape ends at 120 and the shadow, moved by 12, at 132, so this pixel shows the shadow
    // alone. The colour is read without its alpha factor, which is why blue is still 255 where the
    // shadow is not solid.
    const QColor below = image.pixelColor(125, 125);       // inside the shifted shadow
    QVERIFY(below.alphaF() > 0.5);
    QCOMPARE(below.blue(), 255);
    QCOMPARE(below.red(), 0);
    // The shadow starts at 72, so this point lies 17 outside it although it is only 5 from the
    // shape.
    QVERIFY(alphaAt(image, 55, 55) < 0.05); // the shadow is shifted away from the top left
}

void EffectHelpersTest::reducedBlurMatchesTheFullResolutionBlur_data() {
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset");
    // Levels by which the reduced blur may differ. A half-pixel misplacement would show as about 17
    // levels at the first row's edge slope and 5 at an eighth's.
    QTest::addColumn<int>("tolerance");
    // The 17 levels come from the steepest slope of a blurred edge, 255 / (deviation · √(2π)).
    // Radius 6 means deviation 3, so about 34 levels per pixel and half of that for half a pixel.
    QTest::newRow("a third") << 6.0 << 1.0 << QPointF() << 3;
    // Fractional offsets put the shadow's edges between pixels, so the reduced layer has to keep
    // the fraction instead of snapping to its own coarser grid.
    QTest::newRow("a third, shifted by a fraction") << 6.0 << 1.0 << QPointF(-4.5, 2.25) << 3;
    QTest::newRow("an eighth") << 20.0 << 1.0 << QPointF() << 6;
    QTest::newRow("an eighth, shifted by a fraction") << 20.0 << 1.0 << QPointF(5.5, -3.25) << 6;
    QTest::newRow("a quarter on a scaled painter") << 5.0 << 1.5 << QPointF(2, 2) << 3;
}

void EffectHelpersTest::reducedBlurMatchesTheFullResolutionBlur() {
    QFETCH(double, radius);
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    QFETCH(int, tolerance);
    const QSize size(240, 200);
    const QRectF shape(70, 50, 60, 50);
    const QColor shadowColor(255, 140, 0);
    const auto paintShape = [&](QPainter& painter) { painter.fillRect(shape, Qt::white); };
    // The shadow blurred pixel by pixel at full resolution where it falls, the shape on top: what
    // the reduced layer, scaled back up, must look like.
    QImage reference = blankCanvas(size.width(), size.height());
    {
        QImage sharp = blankCanvas(size.width(), size.height());
        {
            QPainter painter(&sharp);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            // The shape is opaque, so its shadow before blurring is the same rectangle in the
            // shadow's colour, moved by the offset.
            painter.fillRect(shape.translated(offset), shadowColor);
        }
        // A shadow's radius is twice its deviation, and the blur works in device pixels, hence the
        // scale: radius 5 at 1.5 gives 5 / 2 · 1.5 = 3.75.
        EffectFilters::gaussianBlur(sharp, radius / 2 * scale);
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        // The blurred image is already in device pixels, so it goes down before the painter is
        // scaled; afterwards it would be enlarged a second time.
        painter.drawImage(0, 0, sharp);
        painter.scale(scale, scale);
        paintShape(painter);
    }
    QImage drawn = blankCanvas(size.width(), size.height());
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // The area is in painter units, so dividing by the scale makes it cover exactly the
        // canvas: 240 / 1.5 = 160 wide.
        EffectFilters::drawWithShadow(painter, caches, {QRectF(QPointF(), QSizeF(size) / scale)}, shadowColor,
                                      radius, offset, paintShape);
    }
    // At the edge of the shadow (here beside the shape) it is about half covered.
    const QPointF edge(shape.right() + 1 + offset.x(), shape.center().y() + offset.y());
    QVERIFY(qAlpha(drawn.pixel((edge * scale).toPoint())) > 48);
    QVERIFY2(largestDifference(reference, drawn) <= tolerance,
             qPrintable(QString::number(largestDifference(reference, drawn))));
}

void EffectHelpersTest::shadedPathFillMatchesQPainter_data() {
    QTest::addColumn<QPainterPath>("path");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("opacity");
    QPainterPath ellipse;
    // The fractional position leaves edge pixels partly covered, so the antialiasing is compared
    // too and not just the solid inside.
    ellipse.addEllipse(QRectF(20.3, 30.7, 150, 90));
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    QPainterPath frame;
    // At scale 1.5 the frame's far corner comes to (297, 222), still on the canvas of 320 by 240.
    frame.addRoundedRect(QRectF(2, 2, 196, 146), 16, 16);
    QTest::newRow("ellipse") << ellipse << 1.0 << 1.0;
    QTest::newRow("ellipse, half opaque") << ellipse << 1.0 << 0.5;
    QTest::newRow("thin frame on a scaled painter") << stroker.createStroke(frame) << 1.5 << 1.0;
}

void EffectHelpersTest::shadedPathFillMatchesQPainter() {
    QFETCH(QPainterPath, path);
    QFETCH(double, scale);
    QFETCH(double, opacity);
    const QColor color(30, 160, 220, 230);
    QImage reference = blankCanvas(320, 240);
    QImage shaded = blankCanvas(320, 240);
    // Both images go through the same painter setup, so a difference can only come from the way of
    // filling.
    for (QImage* image : {&reference, &shaded}) {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setOpacity(opacity);
        if (image == &reference) {
            painter.fillPath(path, color);
            continue;
        }
        // The callback has to deliver premultiplied pixels. It ignores its position arguments
        // since the colour is the same everywhere.
        const QRgb premultiplied = qPremultiply(color.rgba());
        // The margin of one unit round the bounds keeps partly covered edge pixels inside the
        // area. The call has to report that it did the drawing, or the case fails.
        QVERIFY(EffectRaster::fillPath(
            painter, caches, path, {path.boundingRect().adjusted(-1, -1, 1, 1)},
            [&](int, int, int count, QRgb* pixels) { std::fill_n(pixels, count, premultiplied); }));
    }
    QVERIFY(coveredPixels(shaded) > 1000);
    QVERIFY2(largestDifference(reference, shaded) <= 2,
             qPrintable(QString::number(largestDifference(reference, shaded))));
}

void EffectHelpersTest::shadedPathFillFollowsAChangedShape() {
    // The coverage of a shape is kept between calls; a different shape or mapping must not reuse it.
    const auto fill = [this](const QRectF& rect, double scale) {
        QImage image = blankCanvas(200, 200);
        QPainter painter(&image);
        painter.scale(scale, scale);
        QPainterPath path;
        path.addRect(rect);
        // Opaque black makes each pixel's alpha the coverage itself.
        EffectRaster::fillPath(
            painter, caches, path, {QRectF(0, 0, 100, 100)},
            [](int, int, int count, QRgb* pixels) { std::fill_n(pixels, count, 0xff000000u); });
        return image;
    };
    // The first two rectangles have the same size and differ only in place; the last two are the
    // same path and differ only in the painter's scale. So each call changes one thing that the
    // kept coverage depends on.
    const QImage first = fill(QRectF(10, 10, 20, 20), 1);
    const QImage moved = fill(QRectF(50, 50, 20, 20), 1);
    const QImage scaled = fill(QRectF(50, 50, 20, 20), 2);
    QCOMPARE(qAlpha(first.pixel(20, 20)), 255);
    // Pixel 20 was covered by the first rectangle, so leftover coverage would show up here as 255.
    QCOMPARE(qAlpha(moved.pixel(20, 20)), 0);
    QCOMPARE(qAlpha(moved.pixel(60, 60)), 255);
    // At scale 2 the rectangle covers pixels 100 to 140, so 60 must now be empty and 120 filled.
    QCOMPARE(qAlpha(scaled.pixel(60, 60)), 0);
    QCOMPARE(qAlpha(scaled.pixel(120, 120)), 255);
}

void EffectHelpersTest::conicPathFillMatchesConicGradient() {
    // Five colours sit at 0, 0.25, 0.5, 0.75 and 1. The first and last are equal, so the gradient
    // closes without a jump.
    const QGradientStops stops =
        EffectShading::evenly({QColor(255, 0, 0), QColor(255, 0, 255), QColor(255, 255, 0),
                               QColor(255, 0, 0, 150), QColor(255, 0, 0)});
    const QPointF centre(160, 120);
    // An angle as large as a time multiplied by a speed: the helper has to bring about two billion
    // radians down to one turn and still place the colours as Qt does.
    const double start = 800000000.123 * 2.5;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2, 2, 316, 236), 16, 16);
    const QPainterPath ring = QPainterPathStroker(QPen(Qt::black, 6)).createStroke(frame);
    QImage reference = blankCanvas(320, 240);
    QImage shaded = blankCanvas(320, 240);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ring, QBrush(EffectShading::conic(centre, start, stops)));
    }
    {
        QPainter painter(&shaded);
        painter.setRenderHint(QPainter::Antialiasing);
        QVERIFY(EffectShading::fillPathConic(painter, caches, ring,
                                             EffectFilters::edgeBand(QRectF(0, 0, 320, 240), 30), centre,
                                             start, stops));
    }
    QVERIFY(qAlpha(shaded.pixel(160, 2)) > 200);
    QVERIFY2(largestDifference(reference, shaded) <= 4,
             qPrintable(QString::number(largestDifference(reference, shaded))));
}

void EffectHelpersTest::roundedTrackMatchesQPainterStroke_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("scale");
    QTest::newRow("whole loop") << 1.0 << 1.0;
    // At scale 1 the loop is 1136 long and its first corner spans 161 to 183, so 0.15, or 170,
    // ends in the middle of that curve.
    QTest::newRow("to the first corner") << 0.15 << 1.0;
    QTest::newRow("half way") << 0.5 << 1.0;
    // The last corner ends at 975, so 0.93, or 1056, ends on the top edge again, short of the
    // start.
    QTest::newRow("past the last corner") << 0.93 << 1.0;
    // About 1.1 points of line with a width of 10: what shows is almost entirely the two round
    // caps.
    QTest::newRow("a dot") << 0.001 << 1.0;
    QTest::newRow("on a scaled painter") << 0.62 << 1.5;
}

void EffectHelpersTest::roundedTrackMatchesQPainterStroke() {
    QFETCH(double, fraction);
    QFETCH(double, scale);
    const QSize size(360, 240);
    const double width = 10;
    // Moved in by half the line width, so that the stroke's outer side lies exactly on the
    // canvas's edge and nothing is cut off.
    const QRectF rect =
        QRectF(QPointF(), QSizeF(size) / scale).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const double radius = 14;
    // The same loop as a path: from the middle of the top edge, clockwise, circular corners.
    QPainterPath path;
    path.moveTo(rect.center().x(), rect.top());
    EffectPaths::addTangentArc(path, rect.topRight(), rect.bottomRight(), radius);
    EffectPaths::addTangentArc(path, rect.bottomRight(), rect.bottomLeft(), radius);
    EffectPaths::addTangentArc(path, rect.bottomLeft(), rect.topLeft(), radius);
    // The last corner aims back at the starting point but stops where its arc ends, so the line
    // after it is needed to close the loop.
    EffectPaths::addTangentArc(path, rect.topLeft(), QPointF(rect.center().x(), rect.top()), radius);
    path.lineTo(rect.center().x(), rect.top());
    const RoundedTrack track{rect, radius, width};
    // Fractions are taken of the length, so if the two lengths disagreed, the ends of the partial
    // strokes would fall in different places.
    QVERIFY(std::abs(track.length() - path.length()) < 0.001 * track.length());

    const QColor color(255, 90, 0, 230);
    // A whole loop has no visible ends: the flat ones meet at the middle of the top edge. A
    // partial one is rounded at both ends.
    const QImage reference =
        strokedByQPainter(size, scale, EffectPaths::trimmed(path, fraction),
                          QPen(color, width, Qt::SolidLine, fraction >= 1 ? Qt::FlatCap : Qt::RoundCap));
    QImage drawn = blankCanvas(size.width(), size.height());
    {
        QPainter painter(&drawn);
        // No antialiasing hint is set here, although the reference is antialiased: the track must
        // smooth its edges by itself.
        painter.scale(scale, scale);
        QVERIFY(track.draw(painter, caches, fraction, color));
    }
    // The same pixels, up to the antialiasing along the curves (Qt approximates the offset curve and
    // flattens it into chords, a few tenths of a pixel inside the circle) and the caps; the amount of
    // colour agrees closely.
    double referenceTotal = 0, drawnTotal = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            referenceTotal += qAlpha(reference.pixel(x, y));
            drawnTotal += qAlpha(drawn.pixel(x, y));
        }
    }
    const int covered = coveredPixels(reference);
    const int differing = pixelsDiffering(reference, drawn, 24);
    QVERIFY(covered > 0);
    // The allowance grows with the stroke: the whole loop covers some 11,400 pixels, so about 24 +
    // 57 = 81 may differ, while the dot gets little more than the fixed 24.
    QVERIFY2(differing <= 24 + covered / 200,
             qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(covered)));
    // The four opaque pixels on top of the one per cent are there for the dot, which covers only
    // about 90 pixels.
    QVERIFY2(std::abs(referenceTotal - drawnTotal) < 0.01 * referenceTotal + 255 * 4,
             qPrintable(QStringLiteral("%1 vs %2").arg(referenceTotal).arg(drawnTotal)));
}

void EffectHelpersTest::axisGradientMatchesQLinearGradient_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("scale");
    // The height of 57.4 leaves the last row 0.4 covered, so the gradient has to be combined with
    // partial coverage.
    QTest::newRow("down a band") << QRectF(0, 0, 300, 57.4) << QPointF(0, 0) << QPointF(0, 57.4) << 1.0;
    // The rectangle extends past both ends of the gradient. Below y = 190 the first stop's colour
    // must go on, and above y = 140 the last one's.
    QTest::newRow("up from the bottom, padded")
        << QRectF(10.5, 120.25, 250, 80) << QPointF(0, 190) << QPointF(0, 140) << 1.0;
    QTest::newRow("leftwards") << QRectF(200.3, 3.7, 99.7, 180) << QPointF(300, 0) << QPointF(220.6, 0)
                               << 1.0;
    QTest::newRow("rightwards on a scaled painter")
        << QRectF(0, 0, 61.3, 150) << QPointF(0, 0) << QPointF(61.3, 0) << 1.5;
}

void EffectHelpersTest::axisGradientMatchesQLinearGradient() {
    QFETCH(QRectF, rect);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, scale);
    const QGradientStops stops{
        {0.0, QColor(255, 60, 0, 240)}, {0.45, QColor(255, 60, 0, 84)}, {1.0, QColor(255, 60, 0, 0)}};
    QImage reference = blankCanvas(320, 240);
    QImage drawn = blankCanvas(320, 240);
    for (QImage* image : {&reference, &drawn}) {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // Over a blank canvas, replacing the pixels and blending onto them would look the same.
        painter.fillRect(QRectF(0, 0, 320, 240), QColor(0, 0, 255, 60)); // something to blend onto
        if (image == &drawn) {
            QVERIFY(EffectShading::fillAxisGradient(painter, caches, rect, from, to, stops));
            continue;
        }
        QLinearGradient gradient(from, to);
        gradient.setStops(stops);
        painter.fillRect(rect, gradient);
    }
    // The background alone has alpha 60, so anything above it in the middle of the rectangle comes
    // from the gradient.
    QVERIFY(qAlpha(drawn.pixel(((rect.topLeft() + rect.bottomRight()) / 2 * scale).toPoint())) > 60);
    QVERIFY2(largestDifference(reference, drawn) <= 2,
             qPrintable(QString::number(largestDifference(reference, drawn))));
}

void EffectHelpersTest::dashedFrameMatchesQPainterStroke_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("dash");
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("scale");
    // A dash of 0 stands for an unbroken line.
    QTest::newRow("solid") << 7.0 << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("solid, fractional width") << 7.3 << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("dashes") << 10.0 << 36.0 << 25.2 << 13.0 << 1.0;
    // Some 1.7 billion periods of 47.6 must be taken off the phase without shifting the dashes by
    // a visible amount, and the result must be right for a negative phase too.
    QTest::newRow("dashes, far along") << 7.0 << 28.0 << 19.6 << -8e10 << 1.0;
    // The top-right corner lies 322 points along the line.
    QTest::newRow("a dash starting just before a corner") << 8.0 << 30.0 << 20.0 << 28.6 << 1.0;
    // The phase is the place in the pattern where the line starts. At the corner it has come to
    // 322 + 7.4 = 329.4, or 29.4 into a period of 50, so the dash of 30 ends 0.6 past the corner.
    // With 28.6 the corner lies 0.6 into a new dash.
    QTest::newRow("a dash ending just past a corner") << 8.0 << 30.0 << 20.0 << 7.4 << 1.0;
    QTest::newRow("thin dashes on a scaled painter") << 5.0 << 21.6 << 21.6 << 7.5 << 1.5;
}

void EffectHelpersTest::dashedFrameMatchesQPainterStroke() {
    QFETCH(double, width);
    QFETCH(double, dash);
    QFETCH(double, gap);
    QFETCH(double, phase);
    QFETCH(double, scale);
    const QSize size(330, 230);
    const QRectF rect =
        QRectF(QPointF(), QSizeF(size) / scale).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const QColor color(255, 90, 0, 230);
    QPainterPath path;
    // addRect starts at the top-left corner and runs clockwise; the frame has to count its dashes
    // from the same corner in the same direction to match.
    path.addRect(rect);
    const QImage reference = strokedByQPainter(size, scale, path,
                                               dash > 0 ? EffectStroke::dashed(color, width, dash, gap, phase)
                                                        : EffectStroke::pen(color, width));
    QImage drawn = blankCanvas(size.width(), size.height());
    {
        QPainter painter(&drawn);
        painter.scale(scale, scale);
        const DashedFrame frame{rect, width, dash, gap, phase};
        QVERIFY(frame.draw(painter, caches, color));
    }
    QVERIFY(coveredPixels(reference) > 1000);
    const int differing = pixelsDiffering(reference, drawn, 16);
    // Straight edges leave no curve to approximate, so this limit is a fixed handful of pixels and
    // far tighter than the rounded track's.
    QVERIFY2(differing <= 4, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included below.
QTEST_MAIN(EffectHelpersTest)
#include "tst_effecthelpers.moc"
