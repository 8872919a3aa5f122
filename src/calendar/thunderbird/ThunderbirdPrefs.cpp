#include "calendar/thunderbird/ThunderbirdPrefs.h"

#include "common/BoundedFile.h"

#include <QHash>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace {

constexpr qsizetype longestId = 128;

// Reads one preference line: user_pref("key", value); a string value with its JavaScript escapes undone.
struct Pref {
    QString key;
    QVariant value;
};

class LineReader {
public:
    explicit LineReader(QStringView line)
        : line_(line) {}

    std::optional<Pref> read() {
        skipSpaces();
        if (!take(u"user_pref(")) {
            return std::nullopt;
        }
        skipSpaces();
        const std::optional<QString> key = string();
        skipSpaces();
        if (!key || !take(u",")) {
            return std::nullopt;
        }
        skipSpaces();
        std::optional<QVariant> value = this->value();
        skipSpaces();
        if (!value || !take(u")")) {
            return std::nullopt;
        }
        return Pref{*key, *value};
    }

private:
    void skipSpaces() {
        while (at_ < line_.size() && line_.at(at_).isSpace()) {
            ++at_;
        }
    }
    bool take(QStringView text) {
        if (line_.mid(at_).startsWith(text)) {
            at_ += text.size();
            return true;
        }
        return false;
    }
    std::optional<QString> string() {
        if (at_ >= line_.size() || line_.at(at_) != QLatin1Char('"')) {
            return std::nullopt;
        }
        ++at_;
        QString out;
        while (at_ < line_.size()) {
            const QChar c = line_.at(at_++);
            if (c == QLatin1Char('"')) {
                return out;
            }
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (at_ >= line_.size()) {
                return std::nullopt;
            }
            const QChar escaped = line_.at(at_++);
            switch (escaped.unicode()) {
            case 'n':
                out.append(QLatin1Char('\n'));
                break;
            case 't':
                out.append(QLatin1Char('\t'));
                break;
            case 'r':
                out.append(QLatin1Char('\r'));
                break;
            case 'u': {
                bool ok = false;
                const uint code = line_.mid(at_, 4).toUInt(&ok, 16);
                if (!ok || at_ + 4 > line_.size()) {
                    return std::nullopt;
                }
                at_ += 4;
                out.append(QChar(char16_t(code)));
                break;
            }
            default:
                out.append(escaped);
                break;
            }
        }
        return std::nullopt;
    }
    std::optional<QVariant> value() {
        if (at_ < line_.size() && line_.at(at_) == QLatin1Char('"')) {
            if (auto text = string()) {
                return QVariant(*text);
            }
            return std::nullopt;
        }
        if (take(u"true")) {
            return QVariant(true);
        }
        if (take(u"false")) {
            return QVariant(false);
        }
        const qsizetype start = at_;
        while (at_ < line_.size() && (line_.at(at_).isDigit() || line_.at(at_) == QLatin1Char('-'))) {
            ++at_;
        }
        bool ok = false;
        const qlonglong number = line_.mid(start, at_ - start).toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }

    QStringView line_;
    qsizetype at_ = 0;
};

bool isPlainId(QStringView id) {
    if (id.isEmpty() || id.size() > longestId) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
               c == QLatin1Char('{') || c == QLatin1Char('}');
    });
}

} // namespace

ThunderbirdPrefs ThunderbirdPrefs::parse(const QByteArray& prefsJs) {
    static const QString registry = QStringLiteral("calendar.registry.");
    static const QString identity = QStringLiteral("mail.identity.");
    // Longest suffix first: "cache.enabled" holds a dot.
    static const QStringList fields = {QStringLiteral(".cache.enabled"), QStringLiteral(".name"),
                                       QStringLiteral(".color"),         QStringLiteral(".disabled"),
                                       QStringLiteral(".type"),          QStringLiteral(".uri")};
    QHash<QString, ThunderbirdCalendarEntry> entries;
    QStringList registered;
    QStringList sortOrder;
    ThunderbirdPrefs prefs;
    const QString text = QString::fromUtf8(prefsJs);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const std::optional<Pref> pref = LineReader(line).read();
        if (!pref) {
            continue;
        }
        if (pref->key == QLatin1String("calendar.list.sortOrder")) {
            sortOrder = pref->value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            continue;
        }
        if (pref->key.startsWith(identity) && pref->key.endsWith(QLatin1String(".useremail"))) {
            const QString address = pref->value.toString().trimmed();
            if (!address.isEmpty() && !prefs.userAddresses.contains(address, Qt::CaseInsensitive) &&
                prefs.userAddresses.size() < mostAddresses) {
                prefs.userAddresses.append(address);
            }
            continue;
        }
        if (!pref->key.startsWith(registry)) {
            continue;
        }
        const QStringView rest = QStringView(pref->key).mid(registry.size());
        for (const QString& field : fields) {
            if (!rest.endsWith(field)) {
                continue;
            }
            const QString id = rest.left(rest.size() - field.size()).toString();
            if (!isPlainId(id)) {
                break;
            }
            if (!entries.contains(id)) {
                if (entries.size() >= mostCalendars) {
                    break;
                }
                registered.append(id);
                entries[id].id = id;
            }
            ThunderbirdCalendarEntry& entry = entries[id];
            if (field == QLatin1String(".name")) {
                entry.name = pref->value.toString();
            } else if (field == QLatin1String(".color")) {
                entry.color = pref->value.toString();
            } else if (field == QLatin1String(".disabled")) {
                entry.disabled = pref->value.toBool();
            } else if (field == QLatin1String(".type")) {
                entry.type = pref->value.toString();
            } else if (field == QLatin1String(".uri")) {
                entry.uri = pref->value.toString();
            } else {
                entry.cacheEnabled = pref->value.toBool();
            }
            break;
        }
    }
    QStringList order;
    for (const QString& id : sortOrder) {
        if (entries.contains(id) && !order.contains(id)) {
            order.append(id);
        }
    }
    QStringList rest;
    for (const QString& id : registered) {
        if (!order.contains(id)) {
            rest.append(id);
        }
    }
    std::stable_sort(rest.begin(), rest.end(), [&entries](const QString& a, const QString& b) {
        return entries[a].name.localeAwareCompare(entries[b].name) < 0;
    });
    order.append(rest);
    for (const QString& id : order) {
        // A registry entry without a type is what is left of a removed calendar.
        if (!entries[id].type.isEmpty()) {
            prefs.calendars.append(entries[id]);
        }
    }
    return prefs;
}

ThunderbirdPrefs ThunderbirdPrefs::read(const QString& path) {
    const BoundedFile::Contents contents = BoundedFile::read(path, largestPrefsFile);
    return contents.bytes ? parse(*contents.bytes) : ThunderbirdPrefs();
}
