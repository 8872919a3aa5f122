#include "platform/linux/DesktopServices.h"

#include <QDesktopServices>

#include <cstdio>
#include <syslog.h>

// GLib uses "signals" as a member name; Qt defines it as a keyword macro.
#undef signals
#include <gio/gio.h>

void DesktopServices::log(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    openlog("wendrel", LOG_PID, LOG_USER);
    syslog(LOG_NOTICE, "%s", utf8.constData());
    closelog();
    std::fprintf(stderr, "%s\n", utf8.constData());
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
