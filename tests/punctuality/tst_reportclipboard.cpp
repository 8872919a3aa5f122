// The shared report as other programs paste it: a second process of this test reads the X clipboard after
// the share card was copied for chat or for mail.
#include "ReportFixtures.h"
#include "platform/linux/DesktopServices.h"
#include "punctuality/ReportImage.h"
#include "punctuality/ui/ShareCardRenderer.h"
#include "support/ClipboardReader.h"
#include "ui/ViewSnapshot.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>

using namespace ReportFixtures;

namespace {

using ClipboardReader::clipboardSeenByAnotherProgram;

// JSON can't hold raw bytes, so the reading process sends them as base64. A missing key gives an
// empty array, which the checks on the picture or the rich text then reject.
QByteArray bytes(const QJsonObject& seen, const char* key) {
    return QByteArray::fromBase64(seen.value(QLatin1String(key)).toString().toLatin1());
}

} // namespace

// One report, moment and card are made in initTestCase and then only read, so both tests compare
// the clipboard with the same picture. If that setup fails, Qt Test skips the tests.
class ReportClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copyForEmailOffersRichTextHtmlAndCaption();
    void copyImageOffersTheCardAsPng();

private:
    PunctualityReport report_;
    Instant now_;
    QImage card_;
};

void ReportClipboardTest::initTestCase() {
    qputenv("TZ", "Europe/Berlin");
    now_ = at("2026-03-05T12:00:00Z");
    report_ =
        report(ReportPeriod::week, at("2026-03-04T12:00:00Z"), {onTime(0), onTime(1), late(1), missed(3)});
    const ShareCardRenderer::Result rendered = ShareCardRenderer::render(report_, now_);
    QVERIFY2(rendered.error.isEmpty(), qPrintable(rendered.error));
    card_ = rendered.image;
    QCOMPARE(card_.width(), 800);
}

void ReportClipboardTest::copyForEmailOffersRichTextHtmlAndCaption() {
    DesktopServices services;
    ReportImage::copyRich(card_, report_, now_, services);
    // X keeps no copy of a selection: the owner supplies the data when another program asks. So
    // services must still be alive, and this process still answering, while the second process
    // reads.
    const QJsonObject seen = clipboardSeenByAnotherProgram();
    QVERIFY(!seen.isEmpty());
    const QStringList formats = seen.value("formats").toVariant().toStringList();
    for (const char* format : {"text/rtf", "text/html", "text/plain"}) {
        QVERIFY2(formats.contains(QLatin1String(format)), format);
    }
    // Encoding the same card again gives the same bytes, which lets the whole HTML document be
    // compared with its embedded picture.
    const QByteArray png = ReportImage::png(card_);
    QCOMPARE(seen.value("html").toString(), ReportImage::html(png, report_));
    QCOMPARE(seen.value("text").toString(), ReportImage::caption(report_, now_));

    // The rich text carries the picture itself: its PNG, 400 points wide.
    const QByteArray rtf = bytes(seen, "rtf");
    // RTF measures in twips, 20 to a point: 400 * 20 = 8000.
    QVERIFY(rtf.contains("\\picwgoal8000"));
    // Skips the rest of the \pngblip line and captures the hex digits up to the closing brace. It
    // expects lower-case digits in one run without line breaks.
    const QRegularExpressionMatch picture =
        QRegularExpression(QStringLiteral("\\\\pngblip[^\\n]*\\n([0-9a-f]+)\\}"))
            .match(QString::fromLatin1(rtf));
    QVERIFY(picture.hasMatch());
    QImage embedded;
    QVERIFY(embedded.loadFromData(QByteArray::fromHex(picture.captured(1).toLatin1()), "PNG"));
    QCOMPARE(embedded.size(), card_.size());
}

void ReportClipboardTest::copyImageOffersTheCardAsPng() {
    DesktopServices services;
    ReportImage::copy(card_, services);
    const QJsonObject seen = clipboardSeenByAnotherProgram();
    QVERIFY(!seen.isEmpty());
    QImage pasted;
    QVERIFY(pasted.loadFromData(bytes(seen, "png"), "PNG"));
    // QCOMPARE on images also compares format and device pixel ratio. A decoded PNG has a ratio of
    // 1, so the card is brought to the same terms and only the pixels can differ.
    QImage card = card_.convertToFormat(QImage::Format_ARGB32);
    card.setDevicePixelRatio(1);
    QCOMPARE(pasted.convertToFormat(QImage::Format_ARGB32), card);
}

int main(int argc, char* argv[]) {
    // Before the first Qt Quick window: the share card is drawn offscreen.
    ViewSnapshot::useSoftwareRenderer();
    QGuiApplication application(argc, argv);
    // The reader starts this same program with an argument of its own. The branch has to come
    // after the application, which the clipboard needs, and before the tests, or the second
    // process would run them again.
    if (argc > 1 && qstrcmp(argv[1], ClipboardReader::dumpArgument) == 0) {
        return ClipboardReader::dumpClipboard();
    }
    ReportClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportclipboard.moc"
