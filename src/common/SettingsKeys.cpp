#include "common/SettingsKeys.h"

#include "common/Instant.h"

#include <optional>

namespace SettingsKeys {

namespace {

// Registers `value` under `key` unless it is the empty value that an unregistered key reads as anyway.
void registerUnlessEmpty(QVariantMap& defaults, const char* key, bool value) {
    if (value) {
        defaults.insert(QString::fromLatin1(key), true);
    }
}

void registerUnlessEmpty(QVariantMap& defaults, const char* key, const QString& value) {
    defaults.insert(QString::fromLatin1(key), value);
}

void registerUnlessEmpty(QVariantMap& defaults, const char* key, const QStringList& value) {
    if (!value.isEmpty()) {
        defaults.insert(QString::fromLatin1(key), value);
    }
}

// Instants have no defaults.
void registerUnlessEmpty(QVariantMap&, const char*, std::nullopt_t) {}

constexpr Entry entries[] = {
#define WENDREL_SETTING_ENTRY(key, setter, kind, type, fallback, description, hint)                          \
    {#key, SettingKind::kind, description, hint},
    WENDREL_SETTINGS_TABLE(WENDREL_SETTING_ENTRY)
#undef WENDREL_SETTING_ENTRY
};

} // namespace

std::span<const Entry> all() {
    return entries;
}

const Entry* find(QStringView key) {
    for (const Entry& entry : entries) {
        if (key == QLatin1String(entry.key)) {
            return &entry;
        }
    }
    return nullptr;
}

QVariantMap registeredDefaults() {
    QVariantMap defaults;
#define WENDREL_SETTING_DEFAULT(key, setter, kind, type, fallback, ...)                                      \
    registerUnlessEmpty(defaults, #key, fallback);
    WENDREL_SETTINGS_TABLE(WENDREL_SETTING_DEFAULT)
#undef WENDREL_SETTING_DEFAULT
    return defaults;
}

} // namespace SettingsKeys
