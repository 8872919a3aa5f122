#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Bounds what a calendar text from outside may cost before libical reads it. libical frees components
// recursively, reads one line in time quadratic in its length and stops a text at its first NUL byte, so
// the text is checked and cleaned in one linear pass first.
class IcsTextGuard {
public:
    // The largest calendar file or feed body read.
    static constexpr qint64 maximumBytes = 50LL * 1024 * 1024;
    // Components nest a few levels (calendar, event, alarm; zone, rule): far deeper is no calendar.
    static constexpr int maximumDepth = 32;
    // A content line, with its folded continuation lines, longer than this is left out.
    static constexpr qsizetype maximumLineBytes = 256 * 1024;

    struct Result {
        // The text libical may read; empty when the whole text is refused.
        QByteArray text;
        // Why the whole text is refused; empty when it is not.
        QString refusal;
        // What was left out or changed, one entry per kind, for one log line.
        QStringList changes;
    };

    static Result prepare(const QByteArray& text);
};
