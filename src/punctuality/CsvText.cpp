#include "punctuality/CsvText.h"

#include <algorithm>
#include <vector>

namespace CsvText {

QList<QStringList> parse(QStringView text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    // Where the row being read began and where its open quoted section began: a section still open at the
    // end of the text is read again from the row's start with that quote as plain text, so that it cannot
    // swallow the rows after it.
    qsizetype rowStart = 0;
    qsizetype openedAt = -1;
    std::vector<qsizetype> plainQuotes;

    const qsizetype length = text.size();
    qsizetype at = 0;
    while (at < length || inQuotes) {
        if (at >= length) {
            plainQuotes.push_back(openedAt);
            inQuotes = false;
            row.clear();
            field.clear();
            at = rowStart;
            continue;
        }
        const QChar c = text[at];
        const bool hasNext = at + 1 < length;
        if (inQuotes) {
            if (c == u'"') {
                if (hasNext && text[at + 1] == u'"') {
                    field.append(u'"');
                    at += 2;
                    continue;
                }
                // The quote closes the section; the character after it is read outside quotes.
                inQuotes = false;
                ++at;
                continue;
            }
            field.append(c);
            ++at;
            continue;
        }
        if (c == u'"' && !std::binary_search(plainQuotes.begin(), plainQuotes.end(), at)) {
            inQuotes = true;
            openedAt = at;
            ++at;
        } else if (c == u',') {
            row.append(field);
            field.clear();
            ++at;
        } else if (c == u'\n' || (c == u'\r' && hasNext && text[at + 1] == u'\n')) {
            row.append(field);
            rows.append(row);
            field.clear();
            row.clear();
            at += c == u'\r' ? 2 : 1;
            rowStart = at;
        } else if (c == u'\r') {
            ++at;
        } else {
            field.append(c);
            ++at;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

QString quoteField(const QString& field) {
    bool needsQuotes = false;
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) {
        return field;
    }
    QString quoted;
    quoted.reserve(field.size() + 2);
    quoted.append(u'"');
    for (const QChar c : field) {
        if (c == u'"') {
            quoted.append(u'"');
        }
        quoted.append(c);
    }
    quoted.append(u'"');
    return quoted;
}

} // namespace CsvText
