#include "cli/Output.h"

#include "cli/Command.h"
#include "common/PlainText.h"

#include <cstdio>

namespace Output {

QByteArray terminalSafe(const QString& text) {
    return PlainText::withoutControls(text, u"\n\t", QChar::ReplacementCharacter).toUtf8();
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
