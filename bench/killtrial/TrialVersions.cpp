#include "TrialVersions.h"

#include "calendar/Meeting.h"
#include "common/SettingsKeys.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectExamples.h"
#include "fakes/RecordingSystemServices.h"
#include "platform/linux/QSettingsStore.h"
#include "punctuality/TimelinessTracker.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUuid>
#include <memory>

namespace TrialVersions {

namespace {

constexpr int logRecords = 50000;
const QString effectId = QStringLiteral("trial-effect");
const QString settingsFileName = QStringLiteral("Wendrel.conf");
// The settings key whose value tells the versions apart; every other key keeps its base value.
const QString versionKey = QString::fromLatin1(SettingsKeys::alertEffect);

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Eight meetings a day going back from December 2026, four in five joined (some late), every third with a
// comma and quotes in its title.
const QHash<QString, TimelinessRecord>& baseRecords() {
    static const QHash<QString, TimelinessRecord> records = [] {
        QHash<QString, TimelinessRecord> made;
        const Instant lastMeeting = Instant::fromSecondsSince1970(1797235200.0); // 2026-12-14T08:00:00Z
        for (int number = 0; number < logRecords; ++number) {
            const Instant start = lastMeeting - (number / 8) * 86400.0 + (number % 8) * 3600.0;
            const QString title = number % 3 == 0 ? QStringLiteral("Plan, review \"Q%1\"").arg(number % 8)
                                                  : QStringLiteral("Meeting %1").arg(number);
            std::optional<Instant> joinedAt;
            if (number % 5 != 0) {
                joinedAt = start + static_cast<double>((number * 37) % 400 - 100);
            }
            made.insert(Meeting::makeKey(QStringLiteral("event-%1").arg(number), start),
                        TimelinessRecord{title, start, joinedAt});
        }
        return made;
    }();
    return records;
}

Meeting versionMeeting(int version) {
    const Instant start = Instant::fromSecondsSince1970(1797300000.0 + version * 60.0);
    return Meeting{QStringLiteral("trial-%1").arg(version), QStringLiteral("Kill trial %1").arg(version),
                   start, start + 1800.0, std::nullopt};
}

// A script of about 350 KB: the hazard tape example under the version's name, and a table that pads it.
QString effectText(int version) {
    QString text = QStringLiteral("// Kill trial, version %1\n").arg(version);
    text += EffectExamples::hazardTape().replace(QStringLiteral("name: \"Hazard tape (script)\""),
                                                 QStringLiteral("name: \"Kill trial %1\"").arg(version));
    text += QStringLiteral("\nconst table = [\n");
    for (int row = 0; row < 6000; ++row) {
        text += QStringLiteral("  [%1, %2, %3, %4, \"row %1 of the version %5 table\"],\n")
                    .arg(row)
                    .arg((row * 37) % 1000)
                    .arg((row * 101) % 977)
                    .arg((row * 13) % 89)
                    .arg(version);
    }
    text += QStringLiteral("];\n// End of version %1\n").arg(version);
    return text;
}

// What every key of the settings table holds in the base version; lists are long enough to make the
// file a few KB, as with many calendars.
QVariant baseSetting(const SettingsKeys::Entry& entry, int index) {
    switch (entry.kind) {
    case SettingKind::flag:
        return index % 2 == 0;
    case SettingKind::text:
        return QStringLiteral("version 0");
    case SettingKind::instant:
        return Instant::fromSecondsSince1970(1797235200.0 + index * 3600.0).toIsoUtcMilliseconds();
    case SettingKind::list: {
        QStringList items;
        for (int item = 0; item < 40; ++item) {
            items << QStringLiteral("https://calendar.example.com/%1/user-%2/basic.ics?token=%3")
                         .arg(QLatin1String(entry.key))
                         .arg(item)
                         .arg(item * 7919);
        }
        return items;
    }
    }
    return {};
}

void writeSetting(Settings& settings, const SettingsKeys::Entry& entry, const QVariant& value) {
    const QString key = QString::fromLatin1(entry.key);
    switch (entry.kind) {
    case SettingKind::flag:
        settings.setFlag(key, value.toBool());
        break;
    case SettingKind::text:
        settings.setText(key, value.toString());
        break;
    case SettingKind::instant:
        settings.setInstant(key, *Instant::parseIso(value.toString()));
        break;
    case SettingKind::list:
        settings.setList(key, value.toStringList());
        break;
    }
}

// The key's value as the program reads it, in the form baseSetting gives.
QVariant readSetting(const Settings& settings, const SettingsKeys::Entry& entry) {
    const QString key = QString::fromLatin1(entry.key);
    switch (entry.kind) {
    case SettingKind::flag:
        return settings.flag(key);
    case SettingKind::text:
        return settings.text(key).value_or(QString());
    case SettingKind::instant: {
        const auto instant = settings.instant(key);
        return instant ? instant->toIsoUtcMilliseconds() : QString();
    }
    case SettingKind::list:
        return settings.list(key);
    }
    return {};
}

Verdict damaged(const QString& problem) {
    return Verdict{Found::damaged, problem};
}

Verdict judgeLog(const QString& folder, int version, const QByteArray& bytes, const QByteArray& baseBytes) {
    const bool isBase = bytes == baseBytes;
    RecordingSystemServices services;
    const TimelinessTracker tracker(folder, services);
    const auto& records = tracker.records();
    for (auto it = baseRecords().cbegin(); it != baseRecords().cend(); ++it) {
        const auto found = records.constFind(it.key());
        if (found == records.cend() || found->title != it->title || found->start != it->start ||
            found->joinedAt != it->joinedAt) {
            return damaged(QStringLiteral("record %1 lost or changed").arg(it.key()));
        }
    }
    if (isBase) {
        return records.size() == logRecords ? Verdict{Found::oldVersion, {}}
                                            : damaged(QStringLiteral("base bytes with extra records"));
    }
    const Meeting added = versionMeeting(version);
    const auto found = records.constFind(added.key);
    if (records.size() != logRecords + 1 || found == records.cend() || found->title != added.title ||
        found->start != added.start || found->joinedAt) {
        return damaged(
            QStringLiteral("%1 rows, not the base nor version %2").arg(records.size()).arg(version));
    }
    // Nothing more in the file than the records read from it.
    if (TimelinessTracker::csvText(records).toUtf8() != bytes) {
        return damaged(QStringLiteral("the file holds more than its records"));
    }
    return Verdict{Found::newVersion, {}};
}

Verdict judgeSettings(const QString& folder, int version, const QByteArray& bytes,
                      const QByteArray& baseBytes) {
    // QSettings caches files by name in the process: a copy under a name never used before is read afresh.
    const QString copy = QDir(folder).filePath(
        QStringLiteral("../check-%1.conf").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    {
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return damaged(QStringLiteral("cannot copy the file to read it"));
        }
    }
    const QString expectedVersion = QStringLiteral("version %1").arg(version);
    bool isOld = true;
    bool isNew = true;
    QStringList wrong;
    {
        const QSettingsStore store(copy);
        // A flag that is missing reads false like a stored false: every key must be in the file.
        const QSettings file(copy, QSettings::IniFormat);
        int index = 0;
        for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
            const QVariant base = baseSetting(entry, index++);
            if (!file.contains(QString::fromLatin1(entry.key))) {
                wrong << QString::fromLatin1(entry.key);
                continue;
            }
            const QVariant value = readSetting(store, entry);
            if (QString::fromLatin1(entry.key) == versionKey) {
                isOld = isOld && value == base;
                isNew = isNew && value == QVariant(expectedVersion);
            } else if (value != base) {
                wrong << QString::fromLatin1(entry.key);
            }
        }
    }
    QFile::remove(copy);
    if (!wrong.isEmpty()) {
        return damaged(QStringLiteral("keys that read back wrong: %1").arg(wrong.join(QStringLiteral(", "))));
    }
    if (isOld) {
        return bytes == baseBytes ? Verdict{Found::oldVersion, {}}
                                  : damaged(QStringLiteral("base values in bytes that differ from the base"));
    }
    return isNew ? Verdict{Found::newVersion, {}}
                 : damaged(QStringLiteral("the version key holds neither version"));
}

Verdict judgeEffect(const QString& folder, int version, const QByteArray& bytes) {
    CustomEffectStore store(folder);
    const QList<CustomEffect> listed = store.all();
    if (listed.size() != 1 || listed.first().id != effectId) {
        return damaged(QStringLiteral("the listing shows %1 effects").arg(listed.size()));
    }
    const QString& source = listed.first().source;
    if (source.toUtf8() != bytes) {
        return damaged(QStringLiteral("the listing's text is not the file's"));
    }
    if (source == effectText(0)) {
        return Verdict{Found::oldVersion, {}};
    }
    if (source == effectText(version)) {
        return Verdict{Found::newVersion, {}};
    }
    return damaged(QStringLiteral("%1 bytes, neither version").arg(bytes.size()));
}

} // namespace

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::log:
        return QStringLiteral("log");
    case Kind::settings:
        return QStringLiteral("settings");
    case Kind::effect:
        return QStringLiteral("effect");
    }
    return {};
}

std::optional<Kind> kindNamed(const QString& name) {
    for (const Kind kind : {Kind::log, Kind::settings, Kind::effect}) {
        if (kindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

QString dataFileName(Kind kind) {
    switch (kind) {
    case Kind::log:
        return QString::fromLatin1(TimelinessTracker::logFileName);
    case Kind::settings:
        return settingsFileName;
    case Kind::effect:
        return effectId + QStringLiteral(".js");
    }
    return {};
}

QByteArray writeBase(Kind kind, const QString& folder) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(dataFileName(kind));
    switch (kind) {
    case Kind::log: {
        // Saving 50,000 records one by one would write the file 50,000 times; the log's own text is the
        // same.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        file.write(TimelinessTracker::csvText(baseRecords()).toUtf8());
        break;
    }
    case Kind::settings: {
        QSettingsStore store(path);
        int index = 0;
        for (const SettingsKeys::Entry& entry : SettingsKeys::all()) {
            writeSetting(store, entry, baseSetting(entry, index++));
        }
        break;
    }
    case Kind::effect:
        if (!CustomEffectStore(folder).save(effectText(0), effectId)) {
            qFatal("cannot save the base effect in %s", qPrintable(folder));
        }
        break;
    }
    return readFile(path);
}

std::function<bool()> prepareSave(Kind kind, const QString& folder, int version) {
    switch (kind) {
    case Kind::log: {
        auto services = std::make_shared<RecordingSystemServices>();
        auto tracker = std::make_shared<TimelinessTracker>(folder, *services);
        if (tracker->records().size() != logRecords) {
            qFatal("the base log did not load whole");
        }
        return [services, tracker, version] {
            tracker->track(versionMeeting(version));
            return tracker->records().size() == logRecords + 1;
        };
    }
    case Kind::settings: {
        auto store = std::make_shared<QSettingsStore>(QDir(folder).filePath(settingsFileName));
        if (store->text(versionKey) != QStringLiteral("version 0")) {
            qFatal("the base settings did not load");
        }
        return [store, version] {
            store->setText(versionKey, QStringLiteral("version %1").arg(version));
            return true;
        };
    }
    case Kind::effect: {
        auto store = std::make_shared<CustomEffectStore>(folder);
        const QString text = effectText(version);
        return [store, text] { return static_cast<bool>(store->save(text, effectId)); };
    }
    }
    return {};
}

Verdict judge(Kind kind, const QString& folder, int version, const QByteArray& baseBytes) {
    const QByteArray bytes = readFile(QDir(folder).filePath(dataFileName(kind)));
    switch (kind) {
    case Kind::log:
        return judgeLog(folder, version, bytes, baseBytes);
    case Kind::settings:
        return judgeSettings(folder, version, bytes, baseBytes);
    case Kind::effect:
        return judgeEffect(folder, version, bytes);
    }
    return damaged(QStringLiteral("unknown kind"));
}

} // namespace TrialVersions
