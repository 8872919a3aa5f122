#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Text from calendars, scripts and servers on its way out of the program (a terminal, a notification):
// a control character in it would drive the receiver instead of showing.
namespace PlainText {

// C0 controls, DEL and C1 controls.
bool isControl(QChar c);

// `text` with every control character but those in `kept` replaced by `replacement`, or dropped when
// `replacement` is null.
QString withoutControls(const QString& text, QStringView kept, QChar replacement = QChar());

} // namespace PlainText
