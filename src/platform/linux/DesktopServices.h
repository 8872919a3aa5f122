#pragma once

#include "common/SystemServices.h"

#include <chrono>

// The real desktop: syslog and standard error for the log, GIO for scheme handlers, QDesktopServices
// for opening, QClipboard for the clipboard, and the org.freedesktop.FileManager1 D-Bus service for
// revealing folders.
class DesktopServices final : public SystemServices {
public:
    // How long the file manager may take to answer before the folder is opened instead.
    static constexpr std::chrono::milliseconds revealTimeout{5000};

    explicit DesktopServices(std::chrono::milliseconds fileManagerTimeout = revealTimeout)
        : fileManagerTimeout_(fileManagerTimeout) {}

    void log(const QString& line) override;
    bool openUrl(const QUrl& url) override;
    bool hasHandlerFor(const QUrl& url) const override;
    // Needs a QGuiApplication; without one the clipboard is left alone (with a warning).
    void writeClipboard(const ClipboardItem& item) override;
    std::optional<QString> clipboardText() const override;
    // Asynchronous: returns at once; the fallback runs when the file manager fails or times out.
    void revealFolder(const QString& path) override;

private:
    std::chrono::milliseconds fileManagerTimeout_;
};
