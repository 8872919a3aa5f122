#include "cli/Output.h"

#include "cli/Command.h"

#include <cstdio>

namespace Output {

QByteArray terminalSafe(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool control = code < 0x20 || code == 0x7f || (code >= 0x80 && code <= 0x9f);
        if (!control || code == u'\n' || code == u'\t') {
            safe.append(c);
        } else {
            safe.append(QChar::ReplacementCharacter);
        }
    }
    return safe.toUtf8();
}

void line(const QString& text) {
    std::fputs(terminalSafe(text).constData(), stdout);
    std::fputc('\n', stdout);
}

void error(const QString& text) {
    std::fputs(terminalSafe(text).constData(), stderr);
    std::fputc('\n', stderr);
}

void text(const QString& text) {
    std::fputs(terminalSafe(text).constData(), stdout);
}

void json(const QJsonDocument& document) {
    std::fputs(document.toJson(QJsonDocument::Indented).constData(), stdout);
}

bool png(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        error(QStringLiteral("wendrel: cannot write \"%1\"").arg(path));
        return false;
    }
    return true;
}

int usageError(const QString& message) {
    error(QStringLiteral("wendrel: ") + message);
    return CommandExit::usage;
}

} // namespace Output
