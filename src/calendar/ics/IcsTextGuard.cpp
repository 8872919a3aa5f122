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

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether libical may open a component at this line: its name, folded or with white space after it, is
// BEGIN in any case, followed by ':' or ';' ("BEGIN;X=1:VEVENT", "begin :vevent"). Read generously:
// counting a line too many only refuses a strange text sooner.
bool mayOpen(const char* line, qsizetype length) {
    qsizetype at = 0;
    for (const char wanted : {'b', 'e', 'g', 'i', 'n'}) {
        while (at < length && isSpace(line[at])) {
            ++at;
        }
        if (at >= length || lowered(line[at]) != wanted) {
            return false;
        }
        ++at;
    }
    while (at < length && isSpace(line[at])) {
        ++at;
    }
    return at < length && (line[at] == ':' || line[at] == ';');
}

// Whether the line surely closes a component: END in any case, then ':' or ';' after nothing but spaces
// or tabs. Read strictly: counting a line that closes nothing would let deeper nesting through.
bool closes(const char* line, qsizetype length) {
    if (!startsWithWord(line, length, "end", 3)) {
        return false;
    }
    qsizetype at = 3;
    while (at < length && isContinuation(line[at])) {
        ++at;
    }
    return at < length && (line[at] == ':' || line[at] == ';');
}

// After the last line feed of a text libical ends lines at carriage returns too (one followed by a space
// or a tab folds the line): where the next such line starts in [from, stop), or nothing.
const char* nextTailLine(const char* from, const char* stop) {
    while (from < stop) {
        const auto* carriageReturn =
            static_cast<const char*>(memchr(from, '\r', static_cast<size_t>(stop - from)));
        if (carriageReturn == nullptr || carriageReturn + 1 >= stop) {
            return nullptr;
        }
        if (!isContinuation(carriageReturn[1])) {
            return carriageReturn + 1;
        }
        from = carriageReturn + 1;
    }
    return nullptr;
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
        // A NUL byte would end libical's text there: the byte is dropped, the rest of the line kept.
        const qsizetype cleanedBegin = out.size();
        const char* cursor = data + begin;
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
        // The nesting is counted on the line as libical will read it, without its NUL bytes.
        const char* line = out.constData() + cleanedBegin;
        const qsizetype cleanedLength = out.size() - cleanedBegin;
        const char* const stop = line + cleanedLength;
        const char* tail = stop;
        if (end == size) {
            const auto* lastLineFeed =
                static_cast<const char*>(memrchr(line, '\n', static_cast<size_t>(cleanedLength)));
            tail = lastLineFeed == nullptr ? line : lastLineFeed + 1;
        }
        for (const char* start = line; start != nullptr;) {
            const char* next = nextTailLine(std::max(start, tail), stop);
            const qsizetype lineLength = (next == nullptr ? stop : next - 1) - start;
            if (mayOpen(start, lineLength) && ++depth > maximumDepth) {
                result.text.clear();
                result.refusal = QStringLiteral("components nested deeper than %1 levels").arg(maximumDepth);
                return result;
            }
            if (closes(start, lineLength)) {
                depth = std::max(0, depth - 1);
            }
            start = next;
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
