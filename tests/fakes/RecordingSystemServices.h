#pragma once

#include "common/SystemServices.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVector>

// Records what the program asked of the desktop; schemes with a handler and open results are set by the
// test. The clipboard holds the last item written; a test may also set it to stand for another program.
class RecordingSystemServices final : public SystemServices {
public:
    void log(const QString& line) override { logLines.append(line); }
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return !failingSchemes.contains(url.scheme());
    }
    bool hasHandlerFor(const QUrl& url) const override { return handledSchemes.contains(url.scheme()); }
    void writeClipboard(const ClipboardItem& item) override {
        clipboard = item;
        clipboardWrites.append(item);
    }
    std::optional<QString> clipboardText() const override { return clipboard.plainText; }
    void revealFolder(const QString& path) override { revealedFolders.append(path); }

    QStringList logLines;
    QVector<QUrl> opened;
    QSet<QString> handledSchemes;
    QSet<QString> failingSchemes;
    ClipboardItem clipboard;
    QList<ClipboardItem> clipboardWrites;
    QStringList revealedFolders;
};
