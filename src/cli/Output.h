#pragma once

#include <QImage>
#include <QJsonDocument>
#include <QString>

// Printing helpers shared by the commands. Texts come from calendars, scripts and servers, so every
// control character but line feed and tab is printed as U+FFFD: an escape sequence in a meeting title
// must not reach the terminal.
namespace Output {

QByteArray terminalSafe(const QString& text);
void line(const QString& text);
void error(const QString& text);
// `text` as it is, with no newline added.
void text(const QString& text);
// Indented JSON followed by a newline.
void json(const QJsonDocument& document);
// Writes the image as a PNG file; on failure says so on standard error and returns false.
bool png(const QImage& image, const QString& path);
// "wendrel: <message>" on standard error; returns the usage exit code.
int usageError(const QString& message);

} // namespace Output
