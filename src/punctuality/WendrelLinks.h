#pragma once

#include "common/AppIdentity.h"

#include <QString>
#include <QUrl>

// The program's public links.
namespace WendrelLinks {

// The page people download Wendrel from.
inline QUrl download() {
    return QUrl(QString::fromLatin1(AppIdentity::downloadLink));
}

// A link as shown to people: its host and path without the scheme, or the whole link without a host.
inline QString displayed(const QUrl& link) {
    if (link.host().isEmpty()) {
        return link.toString();
    }
    return link.host() + link.path();
}

inline QString displayDownload() {
    return displayed(download());
}

} // namespace WendrelLinks
