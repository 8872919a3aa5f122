#include "calendar/ics/CalendarSource.h"

#include <QDir>
#include <QRegularExpression>
#include <optional>

namespace {

// Subscription links often carry their secret in the user name, the query, a parameter or any path
// segment, the last one included (Nextcloud's ".../public-calendars/TOKEN", iCloud's ".../published/2/TOKEN",
// ".../basic.ics;jsessionid=TOKEN"): only the host is shown, with the last segment when it is a plain file
// name ending in ".ics".
bool isPlainCalendarFileName(const QString& segment) {
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_. -]{0,63}\\.ics$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return plainName.match(segment).hasMatch();
}

QString linkName(const QUrl& url) {
    QString name = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() != -1) {
        name += QLatin1Char(':') + QString::number(url.port());
    }
    // Split while encoded, so that an encoded slash stays inside its segment.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty()) {
        return name;
    }
    const QString last = QUrl::fromPercentEncoding(segments.last().toLatin1());
    if (!isPlainCalendarFileName(last)) {
        return name + QStringLiteral("/…");
    }
    if (segments.size() > 1) {
        name += QStringLiteral("/…");
    }
    return name + QLatin1Char('/') + last;
}

} // namespace

QString CalendarSource::redacted(const QString& entry) {
    const QString trimmed = entry.trimmed();
    const qsizetype separator = trimmed.indexOf(QLatin1String("://"));
    if (separator < 0) {
        return trimmed;
    }
    // Read by hand: a link with a bad port is no QUrl at all, and its secrets must still stay out.
    const QString scheme = trimmed.left(separator);
    QString rest = trimmed.mid(separator + 3);
    // Without a "?" or "#" the index is -1, and left(-1) keeps the whole text; the port cut below
    // relies on the same.
    rest = rest.left(rest.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    const qsizetype pathStart = rest.indexOf(QLatin1Char('/'));
    QString authority = pathStart < 0 ? rest : rest.left(pathStart);
    const QString path = pathStart < 0 ? QString() : rest.mid(pathStart);
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // The colons of a bracketed IPv6 host are part of the address, so it is not cut at the first
    // one.
    if (!authority.startsWith(QLatin1Char('['))) {
        authority = authority.left(authority.indexOf(QLatin1Char(':')));
    }
    QUrl shown;
    shown.setScheme(scheme);
    shown.setHost(authority);
    shown.setPath(path);
    return linkName(shown);
}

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
        // Named from the link as entered, so a webcal link still shows as webcal.
        source.displayName = linkName(url);
        return source;
    }
    if (scheme == QLatin1String("file")) {
        source.path = url.toLocalFile();
    } else if (trimmed.contains(QLatin1String("://"))) {
        // Refused here, or it would pass for a relative path below.
        return std::nullopt;
    } else if (trimmed == QLatin1String("~") || trimmed.startsWith(QLatin1String("~/"))) {
        source.path = QDir::homePath() + trimmed.mid(1);
    } else {
        source.path = trimmed;
    }
    // Relative paths start at the working directory. Cleaning lets two spellings of one path
    // compare equal.
    source.path = QDir::cleanPath(QDir(source.path).absolutePath());
    source.displayName = source.path;
    return source;
}
