#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

// Finds the absolute links in free text (invitation notes, locations, HTML-ish bodies), in order of
// appearance. The scan is linear in the text and reads at most `maximumScannedLength` characters of it:
// it runs on the main thread over texts that strangers write.
class LinkScanner {
public:
    static constexpr qsizetype maximumScannedLength = 512 * 1024;

    static QVector<QUrl> findLinks(const QString& text);
};
