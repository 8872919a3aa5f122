// The clipboard as other programs see it: a second process of this test reads or owns the X clipboard.
#include "platform/linux/DesktopServices.h"
#include "support/ClipboardReader.h"

#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

QByteArray pngOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(255, 149, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Rich text with the picture embedded as PNG, as a mail program receives a report.
QByteArray rtfWithPicture(const QByteArray& png) {
    return QByteArray(
               "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs26{\\pict\\pngblip\\picw4\\pich3 ") +
           png.toHex() + QByteArray("}\\par Tracked with Wendrel.}");
}

// Child mode: owns the clipboard with the given text (or an image only) until killed or ten seconds pass.
int ownClipboard(const char* text) {
    auto* data = new QMimeData;
    if (qstrcmp(text, "--image-only") == 0) {
        data->setData(QStringLiteral("image/png"), pngOfSize(2, 2));
    } else {
        data->setText(QString::fromUtf8(text));
    }
    QGuiApplication::clipboard()->setMimeData(data);
    std::puts("ready");
    std::fflush(stdout);
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    return QGuiApplication::exec();
}

} // namespace

using ClipboardReader::clipboardSeenByAnotherProgram;

class DesktopClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void offersEveryRepresentationOfOneItem();
    void laterWriteReplacesEverything();
    void readsPlainTextOfAnotherProgram();
    void readsNothingWhenClipboardHasNoText();
};

void DesktopClipboardTest::offersEveryRepresentationOfOneItem() {
    const QByteArray png = pngOfSize(4, 3);
    const ClipboardItem item{png, rtfWithPicture(png),
                             QStringLiteral("<p>I joined <b>3 of 4</b> meetings on time (75%).</p>"),
                             QStringLiteral("I joined 3 of 4 meetings on time today (75%).")};
    DesktopServices services;
    services.writeClipboard(item);

    const QJsonObject seen = clipboardSeenByAnotherProgram();
    QVERIFY(!seen.isEmpty());
    const QStringList formats = seen.value("formats").toVariant().toStringList();
    for (const char* format : {"image/png", "text/rtf", "text/html", "text/plain"}) {
        QVERIFY2(formats.contains(QLatin1String(format)), format);
    }
    QCOMPARE(QByteArray::fromBase64(seen.value("png").toString().toLatin1()), png);
    QCOMPARE(QByteArray::fromBase64(seen.value("rtf").toString().toLatin1()), item.rtf);
    QCOMPARE(seen.value("html").toString(), *item.html);
    QCOMPARE(seen.value("text").toString(), *item.plainText);
    QCOMPARE(seen.value("imageWidth").toInt(), 4);
    QCOMPARE(services.clipboardText(), item.plainText);
}

void DesktopClipboardTest::laterWriteReplacesEverything() {
    DesktopServices services;
    const QByteArray png = pngOfSize(4, 3);
    services.writeClipboard(
        ClipboardItem{png, rtfWithPicture(png), QStringLiteral("<p>report</p>"), QStringLiteral("report")});
    const QString invitation = QStringLiteral("Always joining meetings a few minutes late? 🚨 Try Wendrel");
    services.writeClipboard(ClipboardItem::text(invitation));

    const QJsonObject seen = clipboardSeenByAnotherProgram();
    QVERIFY(!seen.isEmpty());
    const QStringList formats = seen.value("formats").toVariant().toStringList();
    QVERIFY(formats.contains(QStringLiteral("text/plain")));
    for (const QString& format : formats) {
        QVERIFY2(!format.startsWith(QLatin1String("image/")) && format != QLatin1String("text/html") &&
                     format != QLatin1String("text/rtf"),
                 qPrintable(format));
    }
    QCOMPARE(seen.value("text").toString(), invitation);
}

void DesktopClipboardTest::readsPlainTextOfAnotherProgram() {
    QProcess owner;
    owner.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--own-clipboard"), QStringLiteral("Wendrel.register({ name: 'Pasted ✓' });")});
    QVERIFY(owner.waitForReadyRead(10000));
    QCOMPARE(owner.readLine().trimmed(), QByteArray("ready"));

    // The event loop learns that another program now owns the clipboard.
    const DesktopServices services;
    QTRY_COMPARE_WITH_TIMEOUT(services.clipboardText(),
                              QStringLiteral("Wendrel.register({ name: 'Pasted ✓' });"), 10000);
    QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
    owner.kill();
    owner.waitForFinished(5000);
}

void DesktopClipboardTest::readsNothingWhenClipboardHasNoText() {
    DesktopServices services;
    services.writeClipboard(ClipboardItem::text(QStringLiteral("before")));
    QCOMPARE(services.clipboardText(), QStringLiteral("before"));
    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--own-clipboard"), QStringLiteral("--image-only")});
    QVERIFY(owner.waitForReadyRead(10000));
    QCOMPARE(owner.readLine().trimmed(), QByteArray("ready"));

    QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->ownsClipboard(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")),
                             10000);
    QCOMPARE(services.clipboardText(), std::nullopt);
    owner.kill();
    owner.waitForFinished(5000);
}

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], ClipboardReader::dumpArgument) == 0) {
        return ClipboardReader::dumpClipboard();
    }
    if (argc > 2 && qstrcmp(argv[1], "--own-clipboard") == 0) {
        return ownClipboard(argv[2]);
    }
    DesktopClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopclipboard.moc"
