#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Blocks every load of an effect page whose address starts with http, https, ws, wss, ftp, file or blob
// followed by "://". A blocked load fails inside the page; the page itself keeps running.
class CustomEffectRequestBlocker : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool blocks(const QUrl& url);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
