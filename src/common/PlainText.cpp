#include "common/PlainText.h"

namespace PlainText {

bool isControl(QChar c) {
    const char16_t code = c.unicode();
    return code < 0x20 || code == 0x7f || (code >= 0x80 && code <= 0x9f) || code == 0x2028 ||
           code == 0x2029 || (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

QString withoutControls(const QString& text, QStringView kept, QChar replacement) {
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c) || kept.contains(c)) {
            clean.append(c);
        } else if (!replacement.isNull()) {
            clean.append(replacement);
        }
    }
    return clean;
}

QString oneLine(const QString& text) {
    return withoutControls(text, u"", QChar::ReplacementCharacter);
}

QString lines(const QString& text) {
    return withoutControls(text, u"\n\t", QChar::ReplacementCharacter);
}

QByteArray escapedJson(const QByteArray& json) {
    // QJsonDocument escapes C0 controls in strings itself: a raw one is the layout's own line break.
    const QString text = QString::fromUtf8(json);
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (isControl(c) && c.unicode() >= 0x20) {
            escaped.append(
                QStringLiteral("\\u%1").arg(static_cast<uint>(c.unicode()), 4, 16, QLatin1Char('0')));
        } else {
            escaped.append(c);
        }
    }
    return escaped.toUtf8();
}

} // namespace PlainText
