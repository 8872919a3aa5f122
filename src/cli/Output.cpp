#include "cli/Output.h"

#include "cli/Command.h"
#include "common/PlainText.h"

#include <cstdio>

namespace Output {

void line(const QString& text) {
    std::fputs(PlainText::oneLine(text).toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void line(const QStringList& fields) {
    QStringList clean;
    for (const QString& field : fields) {
        clean.append(PlainText::oneLine(field));
    }
    std::fputs(clean.join(QLatin1Char('\t')).toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void error(const QString& text) {
    std::fputs(PlainText::oneLine(text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

void text(const QString& text) {
    std::fputs(PlainText::lines(text).toUtf8().constData(), stdout);
}

void json(const QJsonDocument& document) {
    std::fputs(PlainText::escapedJson(document.toJson(QJsonDocument::Indented)).constData(), stdout);
}

void jsonLine(const QJsonObject& object) {
    std::fputs(PlainText::escapedJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).constData(),
               stdout);
    std::fputc('\n', stdout);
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
