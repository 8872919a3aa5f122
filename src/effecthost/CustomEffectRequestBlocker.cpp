#include "effecthost/CustomEffectRequestBlocker.h"

#include <QRegularExpression>

bool CustomEffectRequestBlocker::blocks(const QUrl& url) {
    static const QRegularExpression blocked(QStringLiteral("^(https?|wss?|ftp|file|blob)://"),
                                            QRegularExpression::CaseInsensitiveOption);
    return blocked.match(url.toString(QUrl::FullyEncoded)).hasMatch();
}

void CustomEffectRequestBlocker::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (blocks(info.requestUrl())) {
        info.block(true);
    }
}
