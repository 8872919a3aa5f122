// The settings file: the input as the program's INI settings file, and as the stored text of every key,
// read through every typed accessor of the settings table with the program's registered defaults.
//
// Invariant: whatever a typed read returns, writing it back through the typed setter and reading again
// gives the same value (an instant to the millisecond the file keeps), in a file as in memory.

#include "FuzzSupport.h"
#include "common/Settings.h"
#include "platform/linux/QSettingsStore.h"

#include <QFile>
#include <cmath>
#include <memory>

namespace {

QString shown(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString shown(const std::optional<QString>& value) {
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("nothing");
}
QString shown(const std::optional<Instant>& value) {
    return value ? QString::number(value->secondsSince1970(), 'f', 6) : QStringLiteral("nothing");
}
QString shown(const QStringList& value) {
    return QLatin1Char('[') + value.join(QLatin1String("|")) + QLatin1Char(']');
}

bool same(bool a, bool b) {
    return a == b;
}
bool same(const std::optional<QString>& a, const std::optional<QString>& b) {
    return a == b;
}
bool same(const std::optional<Instant>& a, const std::optional<Instant>& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return std::abs(*a - *b) < 0.001;
}
bool same(const QStringList& a, const QStringList& b) {
    return a == b;
}

template <typename Value, typename Write> void writeBack(const Value& value, Write write) {
    if constexpr (requires { value.has_value(); }) {
        if (value) {
            write(*value);
        }
    } else {
        write(value);
    }
}

// Reads every key of `from`, writes each value to `to` and checks that it reads back the same.
void checkEveryKey(Settings& from, Settings& to, const char* where) {
#define WENDREL_FUZZ_CHECK_KEY(key, setter, kind, type, fallback, ...)                                       \
    {                                                                                                        \
        const auto value = from.key();                                                                       \
        writeBack(value, [&to](const type& written) { to.setter(written); });                                \
        const auto back = to.key();                                                                          \
        FUZZ_CHECK(same(value, back),                                                                        \
                   QStringLiteral("%1 %2: read %3, written and read again %4")                               \
                       .arg(QLatin1String(where), QLatin1String(#key), shown(value), shown(back)));          \
    }
    WENDREL_SETTINGS_TABLE(WENDREL_FUZZ_CHECK_KEY)
#undef WENDREL_FUZZ_CHECK_KEY
}

// Each input gets files of its own: QSettings keeps parsed files in a cache keyed by name.
int fileNumber = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::input(data, size);
    const QVariantMap defaults = SettingsKeys::registeredDefaults();
    ++fileNumber;
    const QString inputPath = FuzzSupport::writeFile(QStringLiteral("input-%1.conf").arg(fileNumber), bytes);
    const QString writtenPath =
        FuzzSupport::workFolder() + QStringLiteral("/written-%1.conf").arg(fileNumber);
    {
        QSettingsStore stored(inputPath);
        stored.registerDefaults(defaults);
        QSettingsStore written(writtenPath);
        written.registerDefaults(defaults);
        checkEveryKey(stored, written, "file");
    }
    QFile::remove(inputPath);
    QFile::remove(writtenPath);

    MemorySettings texts;
    texts.registerDefaults(defaults);
    const QString text = QString::fromUtf8(bytes);
    for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
        texts.setText(QString::fromLatin1(entry.key), text);
    }
    MemorySettings memory;
    memory.registerDefaults(defaults);
    checkEveryKey(texts, memory, "memory");
    return 0;
}
