#pragma once

#include <QJsonDocument>
#include <QString>

// Printing helpers shared by the commands.
namespace Output {

void line(const QString& text);
void error(const QString& text);
// `text` as it is, with no newline added.
void text(const QString& text);
// Indented JSON followed by a newline.
void json(const QJsonDocument& document);
// "wendrel: <message>" on standard error; returns the usage exit code.
int usageError(const QString& message);

} // namespace Output
