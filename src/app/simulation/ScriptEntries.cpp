#include "app/simulation/ScriptEntries.h"

namespace ScriptEntries {

void Reader::fail(const QString& problem) const {
    if (!failure_) {
        failure_ = QStringLiteral("entry %1: %2").arg(index_ + 1).arg(problem);
    }
}

std::optional<Instant> Reader::optionalInstant(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined()) {
        return std::nullopt;
    }
    const std::optional<Instant> instant =
        value.isString() ? Instant::parseIso(value.toString()) : std::nullopt;
    if (!instant) {
        fail(QStringLiteral("\"%1\" is not a time (use ISO 8601, e.g. 2026-03-02T10:00:00Z)").arg(name));
    }
    return instant;
}

Instant Reader::instant(const QString& name) const {
    if (!object_.contains(name)) {
        fail(QStringLiteral("\"%1\" is missing").arg(name));
        return Instant();
    }
    return optionalInstant(name).value_or(Instant());
}

std::optional<QString> Reader::optionalText(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        fail(QStringLiteral("\"%1\" is not a text").arg(name));
        return std::nullopt;
    }
    return value.toString();
}

QString Reader::text(const QString& name) const {
    if (!object_.contains(name)) {
        fail(QStringLiteral("\"%1\" is missing").arg(name));
        return {};
    }
    return optionalText(name).value_or(QString());
}

bool Reader::flag(const QString& name, bool absent) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined()) {
        return absent;
    }
    if (!value.isBool()) {
        fail(QStringLiteral("\"%1\" is not true or false").arg(name));
        return absent;
    }
    return value.toBool();
}

QJsonArray Reader::list(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined()) {
        return {};
    }
    if (!value.isArray()) {
        fail(QStringLiteral("\"%1\" is not a list").arg(name));
        return {};
    }
    return value.toArray();
}

std::optional<QString> forEach(const QJsonDocument& document, qsizetype maximumEntries,
                               const std::function<void(const Reader&)>& read) {
    if (!document.isArray()) {
        return QStringLiteral("not a JSON list of entries");
    }
    const QJsonArray entries = document.array();
    if (entries.size() > maximumEntries) {
        return QStringLiteral("more than %1 entries").arg(maximumEntries);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].isObject()) {
            return QStringLiteral("entry %1: not an object").arg(i + 1);
        }
        const Reader reader(entries[i].toObject(), i);
        read(reader);
        if (reader.failure()) {
            return reader.failure();
        }
    }
    return std::nullopt;
}

} // namespace ScriptEntries
