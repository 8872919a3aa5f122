#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

// Text from calendars, scripts and servers on its way out of the program (a terminal, the log, a
// notification): a control character in it would drive the receiver instead of showing, a line break
// would make one piece of text read as two lines, and a bidirectional override would show its
// characters in another order than they are read.
namespace PlainText {

// C0 controls, DEL, C1 controls, the Unicode line and paragraph separators, and the bidirectional
// embeddings, overrides and isolates.
bool isControl(QChar c);

// `text` with every control character but those in `kept` replaced by `replacement`, or dropped when
// `replacement` is null.
QString withoutControls(const QString& text, QStringView kept, QChar replacement = QChar());

// `text` as one line: every control character, line feed and tab included, shown as U+FFFD.
QString oneLine(const QString& text);
// `text` as lines: every control character but line feed and tab shown as U+FFFD.
QString lines(const QString& text);

// JSON as QJsonDocument writes it, with the control characters it leaves raw inside strings (DEL, C1,
// the separators and bidirectional controls above) written as \u escapes instead: the same document,
// safe to print.
QByteArray escapedJson(const QByteArray& json);

} // namespace PlainText
