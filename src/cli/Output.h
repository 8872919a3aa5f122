#pragma once

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Printing helpers shared by the commands. Texts come from calendars, scripts and servers, so they are
// printed through PlainText: an escape sequence in a meeting title must not reach the terminal, and a
// line break in it must not start a line of its own.
namespace Output {

// One line and its newline: every control character in `text`, line feeds included, shows as U+FFFD.
void line(const QString& text);
// Fields of one line, each as above, separated by tabs.
void line(const QStringList& fields);
// The same on standard error.
void error(const QString& text);
// `text` with its own line feeds and tabs, with no newline added.
void text(const QString& text);
// Indented JSON followed by a newline.
void json(const QJsonDocument& document);
// Compact JSON on one line, followed by a newline.
void jsonLine(const QJsonObject& object);
// Writes the image as a PNG file; on failure says so on standard error and returns false.
bool png(const QImage& image, const QString& path);
// "wendrel: <message>" on standard error; returns the usage exit code.
int usageError(const QString& message);

} // namespace Output
