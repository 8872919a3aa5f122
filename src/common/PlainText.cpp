#include "common/PlainText.h"

namespace PlainText {

bool isControl(QChar c) {
    const char16_t code = c.unicode();
    return code < 0x20 || code == 0x7f || (code >= 0x80 && code <= 0x9f);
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

} // namespace PlainText
