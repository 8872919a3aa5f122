#include "calendar/LinkScanner.h"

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

bool isSchemeCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'.' || c == u'-';
}

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The length of the link once trailing punctuation and unmatched closing brackets are cut off; the
// brackets are counted once, so the cut is linear however many brackets close the text.
qsizetype trimmedLength(QStringView candidate) {
    qsizetype opened[3] = {0, 0, 0};
    qsizetype closed[3] = {0, 0, 0};
    const auto bracket = [](QChar c, bool closing) -> int {
        static const QString opening = QStringLiteral("([{");
        static const QString closingOnes = QStringLiteral(")]}");
        return static_cast<int>((closing ? closingOnes : opening).indexOf(c));
    };
    for (const QChar c : candidate) {
        if (const int kind = bracket(c, false); kind >= 0) {
            ++opened[kind];
        } else if (const int closes = bracket(c, true); closes >= 0) {
            ++closed[closes];
        }
    }
    qsizetype length = candidate.size();
    while (length > 0) {
        const QChar last = candidate[length - 1];
        if (isTrailingPunctuation(last)) {
            --length;
            continue;
        }
        // A closing bracket belongs to the link only when the link opened one.
        if (const int kind = bracket(last, true); kind >= 0 && opened[kind] < closed[kind]) {
            --closed[kind];
            --length;
            continue;
        }
        break;
    }
    return length;
}

QString decodeHtmlEntities(QString text) {
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&#38;"), QLatin1String("&"));
    text.replace(QLatin1String("&#x26;"), QLatin1String("&"));
    return text;
}

} // namespace

QVector<QUrl> LinkScanner::findLinks(const QString& fullText) {
    const QStringView text = QStringView(fullText).left(maximumScannedLength);
    const QLatin1StringView separator("://");
    QVector<QUrl> links;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype found = text.indexOf(separator, position);
        if (found < 0) {
            break;
        }
        // The scheme is the whole run of scheme characters before "://" and starts with a letter. A run
        // holds no ':' or '/', so walking back never passes the previous "://".
        qsizetype begin = found;
        while (begin > position && isSchemeCharacter(text[begin - 1])) {
            --begin;
        }
        const bool runStartsHere = begin == 0 || !isSchemeCharacter(text[begin - 1]);
        if (begin == found || !runStartsHere || !isLetter(text[begin])) {
            position = found + separator.size();
            continue;
        }
        qsizetype end = found + separator.size();
        while (end < text.size() && !endsLink(text[end])) {
            ++end;
        }
        position = end;
        const QStringView link = text.mid(begin, end - begin);
        const QString candidate = decodeHtmlEntities(link.left(trimmedLength(link)).toString());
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
