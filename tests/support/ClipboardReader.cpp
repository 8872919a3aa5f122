#include "ClipboardReader.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QProcess>
#include <cstdio>

namespace ClipboardReader {

int dumpClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QJsonObject dump;
    if (data != nullptr) {
        dump.insert("formats", QJsonArray::fromStringList(data->formats()));
        dump.insert("png", QString::fromLatin1(data->data(QStringLiteral("image/png")).toBase64()));
        dump.insert("rtf", QString::fromLatin1(data->data(QStringLiteral("text/rtf")).toBase64()));
        dump.insert("html", data->hasHtml() ? QJsonValue(data->html()) : QJsonValue());
        dump.insert("text", data->hasText() ? QJsonValue(data->text()) : QJsonValue());
        const QImage image = qvariant_cast<QImage>(data->imageData());
        dump.insert("imageWidth", image.width());
    }
    std::fputs(QJsonDocument(dump).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

QJsonObject clipboardSeenByAnotherProgram() {
    QProcess reader;
    reader.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(dumpArgument)});
    // The reader's requests are answered by this process, so its event loop keeps turning meanwhile.
    QDeadlineTimer deadline(20000);
    while (reader.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        reader.waitForFinished(20);
    }
    if (reader.state() != QProcess::NotRunning) {
        qWarning("the clipboard reader did not finish within 20 seconds");
        reader.kill();
        reader.waitForFinished(2000);
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

} // namespace ClipboardReader
