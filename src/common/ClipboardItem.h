#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One item for the clipboard in several representations that belong together; a receiving program
// takes the one it understands best. Representations left empty are not offered.
struct ClipboardItem {
    QByteArray png;                   // image/png; also offered as an image in the platform's other forms
    QByteArray rtf;                   // text/rtf: rich text, pictures embedded as PNG
    std::optional<QString> html;      // text/html
    std::optional<QString> plainText; // text/plain

    static ClipboardItem text(const QString& text) { return ClipboardItem{{}, {}, std::nullopt, text}; }

    bool operator==(const ClipboardItem&) const = default;
};
