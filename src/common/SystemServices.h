#pragma once

#include "common/ClipboardItem.h"

#include <QString>
#include <QUrl>
#include <optional>

// The desktop services that domain code needs: the system log, the clipboard, and opening links and
// folders. Implemented against the real desktop in platform/linux and by a recording double in tests.
// None of them reports a failure to the user.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    // One line to the system log.
    virtual void log(const QString& line) = 0;
    // Hands the link to the desktop's handler for its scheme; true when the desktop took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Whether an application is registered for the link's scheme.
    virtual bool hasHandlerFor(const QUrl& url) const = 0;

    // Replaces whatever the clipboard held with the item's representations.
    virtual void writeClipboard(const ClipboardItem& item) = 0;
    // The clipboard's plain text, or nothing when it holds none.
    virtual std::optional<QString> clipboardText() const = 0;

    // Shows the folder in the file manager, selected in its parent folder; opens the folder itself when
    // no file manager answers.
    virtual void revealFolder(const QString& path) = 0;
};
