#include "platform/linux/DesktopServices.h"

#include "common/PlainText.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdio>
#include <syslog.h>

// GLib uses "signals" as a member name; Qt defines it as a keyword macro.
#undef signals
#include <gio/gio.h>

namespace {

QClipboard* guiClipboard() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

} // namespace

void DesktopServices::log(const QString& line) {
    // Log lines carry titles, identifiers and error texts from others: one of them must not start a
    // line of its own or drive the terminal.
    const QByteArray utf8 = PlainText::oneLine(line).toUtf8();
    openlog("wendrel", LOG_PID, LOG_USER);
    syslog(LOG_NOTICE, "%s", utf8.constData());
    closelog();
    std::fprintf(stderr, "%s\n", utf8.constData());
    std::fflush(stderr);
}

bool DesktopServices::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool DesktopServices::hasHandlerFor(const QUrl& url) const {
    const QByteArray scheme = url.scheme().toLatin1();
    if (scheme.isEmpty()) {
        return false;
    }
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.constData());
    if (handler == nullptr) {
        return false;
    }
    g_object_unref(handler);
    return true;
}

void DesktopServices::writeClipboard(const ClipboardItem& item) {
    QClipboard* clipboard = guiClipboard();
    if (clipboard == nullptr) {
        qWarning("the clipboard needs a QGuiApplication; nothing was copied");
        return;
    }
    auto* data = new QMimeData;
    if (!item.png.isEmpty()) {
        data->setData(QStringLiteral("image/png"), item.png);
        // The image itself too, so that programs asking for other image types get one.
        QImage image;
        if (image.loadFromData(item.png, "PNG")) {
            data->setImageData(image);
        }
    }
    if (!item.rtf.isEmpty()) {
        data->setData(QStringLiteral("text/rtf"), item.rtf);
    }
    if (item.html) {
        data->setHtml(*item.html);
    }
    if (item.plainText) {
        data->setText(*item.plainText);
    }
    clipboard->setMimeData(data);
}

std::optional<QString> DesktopServices::clipboardText() const {
    QClipboard* clipboard = guiClipboard();
    if (clipboard == nullptr) {
        return std::nullopt;
    }
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text();
}

void DesktopServices::revealFolder(const QString& path) {
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{folder.toString(QUrl::FullyEncoded)} << QString();
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, static_cast<int>(fileManagerTimeout_.count())));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [folder](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             QDesktopServices::openUrl(folder);
                         }
                         finished->deleteLater();
                     });
}
