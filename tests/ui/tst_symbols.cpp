#include "calendar/MeetingService.h"
#include "ui/QmlEngineSetup.h"
#include "ui/SymbolCatalog.h"
#include "ui/SymbolImage.h"
#include "ui/SymbolRenderer.h"
#include "ui/Theme.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

struct Coverage {
    int pixels = 0;       // pixels with any coverage
    bool onlyTint = true; // every covered pixel has the tint's hue
};

// How much of the image the symbol covers, and whether it is drawn in `tint` alone.
Coverage coverageOf(const QImage& image, const QColor& tint) {
    Coverage coverage;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++coverage.pixels;
            if (pixel.alpha() > 128 &&
                (std::abs(pixel.red() - tint.red()) > 2 || std::abs(pixel.green() - tint.green()) > 2 ||
                 std::abs(pixel.blue() - tint.blue()) > 2))
                coverage.onlyTint = false;
        }
    }
    return coverage;
}

const QColor tint(200, 40, 90);

} // namespace

class SymbolsTest : public QObject {
    Q_OBJECT
private slots:
    void everyNameDrawsItsOwnIcon_data();
    void everyNameDrawsItsOwnIcon();
    void theViewsSymbolsHaveIcons_data();
    void theViewsSymbolsHaveIcons();
    void everyMeetingServiceHasItsSymbol_data();
    void everyMeetingServiceHasItsSymbol();
    void fillNamesDrawTheFillWeight_data();
    void fillNamesDrawTheFillWeight();
    void unknownNameIsReportedAndDrawsTheFallback();
    void softGradientIsLighterAtTheTop();
    void drawsAtTheDevicePixelRatio_data();
    void drawsAtTheDevicePixelRatio();
    void symbolTypeInQml();
};

void SymbolsTest::everyNameDrawsItsOwnIcon_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : SymbolCatalog::names())
        QTest::newRow(qPrintable(name)) << name;
}

void SymbolsTest::everyNameDrawsItsOwnIcon() {
    QFETCH(QString, name);
    const auto path = SymbolCatalog::resourcePath(name);
    QVERIFY(path);
    QVERIFY2(QFile::exists(*path), qPrintable(*path + QStringLiteral(" is not in the resources")));

    const QImage image = SymbolRenderer::render(name, 32, 1, tint);
    const Coverage coverage = coverageOf(image, tint);
    QVERIFY2(coverage.pixels > 32, qPrintable(QString::number(coverage.pixels)));
    QVERIFY(coverage.onlyTint);
    if (name != SymbolCatalog::fallbackName())
        QVERIFY(image != SymbolRenderer::render(SymbolCatalog::fallbackName(), 32, 1, tint));
}

// The symbols that the panel, the report card, the editor and onboarding show.
void SymbolsTest::theViewsSymbolsHaveIcons_data() {
    QTest::addColumn<QString>("name");
    const char* names[] = {
        "light.beacon.max.fill",
        "video.fill",
        "headphones",
        "figure.walk",
        "hourglass",
        "xmark",
        "chevron.right",
        "chevron.left",
        "checkmark",
        "checkmark.seal",
        "checkmark.circle.fill",
        "clock",
        "chart.pie.fill",
        "chart.bar.fill",
        "party.popper.fill",
        "sun.max.fill",
        "face.smiling",
        "quote.opening",
        "paperplane.fill",
        "gearshape.fill",
        "hand.raised.fill",
        "play.fill",
        "wand.and.stars",
        "doc.on.clipboard",
        "plus",
        "folder",
        "exclamationmark.triangle.fill",
        "info.circle",
        "info.circle.fill",
        "envelope.fill",
        "calendar",
        "bell.slash.fill",
    };
    for (const char* name : names)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void SymbolsTest::theViewsSymbolsHaveIcons() {
    QFETCH(QString, name);
    QVERIFY2(SymbolCatalog::resourcePath(name), qPrintable(name + QStringLiteral(" has no icon")));
}

// The panel's Join button and meeting cards show the symbol of the link's service.
void SymbolsTest::everyMeetingServiceHasItsSymbol_data() {
    QTest::addColumn<QString>("name");
    for (const MeetingService service : MeetingService::all())
        QTest::newRow(qPrintable(service.id())) << service.symbol();
}

void SymbolsTest::everyMeetingServiceHasItsSymbol() {
    QFETCH(QString, name);
    const auto path = SymbolCatalog::resourcePath(name);
    QVERIFY2(path, qPrintable(name + QStringLiteral(" has no icon")));
    QVERIFY2(QFile::exists(*path), qPrintable(*path + QStringLiteral(" is not in the resources")));
}

void SymbolsTest::fillNamesDrawTheFillWeight_data() {
    QTest::addColumn<QString>("regular");
    QTest::addColumn<QString>("filled");
    QTest::newRow("bell.slash") << "bell.slash"
                                << "bell.slash.fill";
    QTest::newRow("gearshape") << "gearshape"
                               << "gearshape.fill";
    QTest::newRow("info.circle") << "info.circle"
                                 << "info.circle.fill";
    QTest::newRow("light.beacon.max") << "light.beacon.max"
                                      << "light.beacon.max.fill";
}

void SymbolsTest::fillNamesDrawTheFillWeight() {
    QFETCH(QString, regular);
    QFETCH(QString, filled);
    const int outline = coverageOf(SymbolRenderer::render(regular, 48, 1, tint), tint).pixels;
    const int solid = coverageOf(SymbolRenderer::render(filled, 48, 1, tint), tint).pixels;
    QVERIFY2(solid > outline * 5 / 4, qPrintable(QStringLiteral("%1 against %2").arg(solid).arg(outline)));
}

void SymbolsTest::unknownNameIsReportedAndDrawsTheFallback() {
    QVERIFY(!SymbolCatalog::resourcePath(u"no.such.symbol"));
    QTest::ignoreMessage(QtWarningMsg, "the symbol \"no.such.symbol\" has no icon");
    const QImage image = SymbolRenderer::render(u"no.such.symbol", 24, 1, tint);
    QCOMPARE(image, SymbolRenderer::render(SymbolCatalog::fallbackName(), 24, 1, tint));
    QVERIFY(coverageOf(image, tint).pixels > 0);
    // Reported once, not on every frame.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("no.such.symbol")));
    SymbolRenderer::render(u"no.such.symbol", 24, 1, tint);

    SymbolImage item;
    item.setName(QStringLiteral("no.such.symbol"));
    QVERIFY(!item.isKnown());
    item.setName(QStringLiteral("xmark"));
    QVERIFY(item.isKnown());
}

void SymbolsTest::softGradientIsLighterAtTheTop() {
    // A filled circle: its top and bottom rows are both covered.
    const QImage image = SymbolRenderer::render(u"info.circle.fill", 40, 1, tint, true);
    const auto rowColour = [&](int y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255)
                return pixel;
        }
        return QColor();
    };
    const QColor top = rowColour(8);
    const QColor bottom = rowColour(31);
    QVERIFY(top.isValid() && bottom.isValid());
    QVERIFY(top.lightness() > bottom.lightness());
    QVERIFY(std::abs(bottom.red() - tint.red()) <= 12 && std::abs(bottom.green() - tint.green()) <= 12);
}

void SymbolsTest::drawsAtTheDevicePixelRatio_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("pixels");
    QTest::newRow("1x") << 1.0 << 20;
    QTest::newRow("2x") << 2.0 << 40;
    QTest::newRow("1.25x") << 1.25 << 25;
}

void SymbolsTest::drawsAtTheDevicePixelRatio() {
    QFETCH(qreal, ratio);
    QFETCH(int, pixels);
    const QImage image = SymbolRenderer::render(u"xmark", 20, ratio, tint);
    QCOMPARE(image.size(), QSize(pixels, pixels));
    QCOMPARE(image.devicePixelRatio(), ratio);
}

void SymbolsTest::symbolTypeInQml() {
    QQmlEngine engine;
    setUpQmlEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Wendrel.Ui\nSymbol { name: \"video.fill\"; pointSize: 16 }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* symbol = qobject_cast<SymbolImage*>(object.get());
    QVERIFY(symbol);
    QCOMPARE(symbol->implicitWidth(), 16 * SymbolImage::boxPerPoint);
    QCOMPARE(symbol->implicitHeight(), 16 * SymbolImage::boxPerPoint);
    QVERIFY(symbol->isKnown());
    // The label colour of the theme unless told otherwise.
    auto* theme = engine.singletonInstance<Theme*>(qmlTypeId("Wendrel.Ui", 1, 0, "Theme"));
    QCOMPARE(symbol->color(), theme->label());
}

QTEST_MAIN(SymbolsTest)
#include "tst_symbols.moc"
