#include "platform/linux/CalendarSource.h"

#include <QDir>
#include <optional>

std::optional<CalendarSource> CalendarSource::fromSetting(const QString& entry) {
    const QString trimmed = entry.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    CalendarSource source;
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                          scheme == QLatin1String("webcal") || scheme == QLatin1String("webcals"))) {
        if (url.host().isEmpty()) {
            return std::nullopt;
        }
        source.kind = Kind::link;
        source.url = url;
        if (scheme.startsWith(QLatin1String("webcal"))) {
            source.url.setScheme(QStringLiteral("https"));
        }
        source.displayName = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                 .toString(QUrl::FullyEncoded);
        return source;
    }
    if (scheme == QLatin1String("file")) {
        source.path = url.toLocalFile();
    } else if (trimmed.contains(QLatin1String("://"))) {
        return std::nullopt;
    } else if (trimmed == QLatin1String("~") || trimmed.startsWith(QLatin1String("~/"))) {
        source.path = QDir::homePath() + trimmed.mid(1);
    } else {
        source.path = trimmed;
    }
    source.path = QDir::cleanPath(QDir(source.path).absolutePath());
    source.displayName = source.path;
    return source;
}
