#include "calendar/ics/IcsTextGuard.h"

#include <algorithm>
#include <cstring>

namespace {

bool startsWithWord(const char* line, qsizetype length, const char* word, qsizetype wordLength) {
    if (length < wordLength) {
        return false;
    }
    for (qsizetype i = 0; i < wordLength; ++i) {
        const char c = line[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i]) {
            return false;
        }
    }
    return true;
}

bool isContinuation(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

IcsTextGuard::Result IcsTextGuard::prepare(const QByteArray& text) {
    Result result;
    if (text.size() > maximumBytes) {
        result.refusal = QStringLiteral("larger than %1 MB").arg(maximumBytes / (1024 * 1024));
        return result;
    }
    QByteArray& out = result.text;
    out.reserve(text.size());
    const char* data = text.constData();
    const qsizetype size = text.size();
    int depth = 0;
    int longLines = 0;
    bool hadNul = false;

    // One content line at a time: a physical line and the folded lines that continue it.
    qsizetype at = 0;
    while (at < size) {
        const qsizetype begin = at;
        qsizetype end = at;
        while (true) {
            const char* newline =
                static_cast<const char*>(memchr(data + end, '\n', static_cast<size_t>(size - end)));
            end = newline == nullptr ? size : (newline - data) + 1;
            if (end >= size || !isContinuation(data[end])) {
                break;
            }
        }
        at = end;
        const qsizetype length = end - begin;
        if (length > maximumLineBytes) {
            ++longLines;
            continue;
        }
        const char* line = data + begin;
        if (startsWithWord(line, length, "begin:", 6)) {
            if (++depth > maximumDepth) {
                result.text.clear();
                result.refusal = QStringLiteral("components nested deeper than %1 levels").arg(maximumDepth);
                return result;
            }
        } else if (startsWithWord(line, length, "end:", 4)) {
            depth = std::max(0, depth - 1);
        }
        // A NUL byte would end libical's text there: the byte is dropped, the rest of the line kept.
        const char* cursor = line;
        qsizetype remaining = length;
        while (remaining > 0) {
            const auto* nul = static_cast<const char*>(memchr(cursor, '\0', static_cast<size_t>(remaining)));
            const qsizetype chunk = nul == nullptr ? remaining : nul - cursor;
            out.append(cursor, chunk);
            if (nul == nullptr) {
                break;
            }
            hadNul = true;
            cursor += chunk + 1;
            remaining -= chunk + 1;
        }
    }
    if (longLines > 0) {
        result.changes.append(QStringLiteral("left out %1 line(s) longer than %2 KB")
                                  .arg(longLines)
                                  .arg(maximumLineBytes / 1024));
    }
    if (hadNul) {
        result.changes.append(QStringLiteral("removed NUL bytes"));
    }
    return result;
}
