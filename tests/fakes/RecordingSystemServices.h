#pragma once

#include "common/SystemServices.h"

#include <QSet>
#include <QStringList>
#include <QVector>

// Records what the program asked of the desktop; schemes with a handler and open results are set by the
// test.
class RecordingSystemServices final : public SystemServices {
public:
    void log(const QString& line) override { logLines.append(line); }
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return !failingSchemes.contains(url.scheme());
    }
    bool hasHandlerFor(const QUrl& url) const override { return handledSchemes.contains(url.scheme()); }

    QStringList logLines;
    QVector<QUrl> opened;
    QSet<QString> handledSchemes;
    QSet<QString> failingSchemes;
};
