#include "presence/LinkScanner.h"

#include <QRegularExpression>

namespace {

// Characters that can never be part of a link in running text.
bool endsLink(QChar c) {
    return c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"') ||
           c == QLatin1Char('\'') || c == QLatin1Char('`') || c == QChar(0x00A0) ||
           c.category() == QChar::Other_Control;
}

// Punctuation that closes a sentence or a bracket rather than the link itself.
bool isTrailingPunctuation(QChar c) {
    static const QString trailing = QStringLiteral(".,;:!?*");
    return trailing.contains(c);
}

QString trimTrailing(QString candidate) {
    while (!candidate.isEmpty()) {
        const QChar last = candidate.back();
        if (isTrailingPunctuation(last)) {
            candidate.chop(1);
            continue;
        }
        // A closing bracket belongs to the link only when the link opened one.
        const auto closes = [&](QChar open, QChar close) {
            return last == close && candidate.count(open) < candidate.count(close);
        };
        if (closes(QLatin1Char('('), QLatin1Char(')')) || closes(QLatin1Char('['), QLatin1Char(']')) ||
            closes(QLatin1Char('{'), QLatin1Char('}'))) {
            candidate.chop(1);
            continue;
        }
        break;
    }
    return candidate;
}

QString decodeHtmlEntities(QString text) {
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&#38;"), QLatin1String("&"));
    text.replace(QLatin1String("&#x26;"), QLatin1String("&"));
    return text;
}

} // namespace

QVector<QUrl> LinkScanner::findLinks(const QString& text) {
    static const QRegularExpression schemeStart(
        QStringLiteral("(?<![A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]*://"));
    QVector<QUrl> links;
    qsizetype position = 0;
    while (position < text.size()) {
        const auto match = schemeStart.match(text, position);
        if (!match.hasMatch()) {
            break;
        }
        const qsizetype begin = match.capturedStart();
        qsizetype end = match.capturedEnd();
        while (end < text.size() && !endsLink(text.at(end))) {
            ++end;
        }
        position = end;
        const QString candidate = decodeHtmlEntities(trimTrailing(text.mid(begin, end - begin)));
        const QUrl url(candidate, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty()) {
            links.append(url);
        } else {
            const QUrl tolerant(candidate, QUrl::TolerantMode);
            if (tolerant.isValid() && !tolerant.host().isEmpty()) {
                links.append(tolerant);
            }
        }
    }
    return links;
}
