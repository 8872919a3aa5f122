#pragma once

#include "common/Instant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// Reads the entries of a simulation script: a JSON list of objects. Each field read checks its type; the
// first problem names the entry ("entry 3: \"from\" is not a time (use ISO 8601 …)") and ends the read.
namespace ScriptEntries {

class Reader {
public:
    Reader(const QJsonObject& object, qsizetype index)
        : object_(object)
        , index_(index) {}

    // A required field; a wrong or missing one fails the entry.
    Instant instant(const QString& name) const;
    QString text(const QString& name) const;
    // An optional field with its value when absent.
    std::optional<Instant> optionalInstant(const QString& name) const;
    std::optional<QString> optionalText(const QString& name) const;
    bool flag(const QString& name, bool absent) const;
    QJsonArray list(const QString& name) const;

    void fail(const QString& problem) const;
    bool ok() const { return !failure_; }
    const std::optional<QString>& failure() const { return failure_; }

private:
    QJsonObject object_;
    qsizetype index_;
    mutable std::optional<QString> failure_;
};

// Calls `read` for each entry in order; returns the first failure, or nothing when every entry was read.
std::optional<QString> forEach(const QJsonDocument& document, qsizetype maximumEntries,
                               const std::function<void(const Reader&)>& read);

} // namespace ScriptEntries
