#pragma once

#include <QHashFunctions>
#include <QString>

// A script effect: the file name without ".js" as id, the display name and rendering mode read from the
// script, and the script text.
struct CustomEffect {
    // The largest script file read, saved or started, in bytes of UTF-8.
    static constexpr qint64 maximumSourceBytes = 1024 * 1024;

    QString id;
    QString name;
    QString mode;
    QString source;

    // Reads name and mode from the source; id and "2d" when it names none.
    static CustomEffect fromSource(const QString& id, const QString& source);

    // "Custom 2D canvas effect.", "Custom WebGL effect.", …
    QString summary() const;

    bool operator==(const CustomEffect&) const = default;
};

size_t qHash(const CustomEffect& effect, size_t seed = 0) noexcept;
