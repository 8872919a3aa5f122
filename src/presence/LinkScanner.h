#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

// Finds the absolute links in free text (invitation notes, locations, HTML-ish bodies), in order of
// appearance.
class LinkScanner {
public:
    static QVector<QUrl> findLinks(const QString& text);
};
