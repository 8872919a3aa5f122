#include "customeffects/CustomEffectStore.h"

#include "common/BoundedFile.h"
#include "common/PrivateFiles.h"
#include "common/Settings.h"
#include "customeffects/EffectExamples.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

const QString extension = QStringLiteral(".js");

// The file's text, or nothing when it cannot be read, is no regular file, is larger than a script may be
// or is not valid UTF-8.
std::optional<QString> readUtf8(const QString& path) {
    const BoundedFile::Contents contents = BoundedFile::read(path, CustomEffect::maximumSourceBytes);
    if (!contents.bytes) {
        return std::nullopt;
    }
    // Stateless, so that a character cut off at the end of the file counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(*contents.bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

bool isSlugCharacter(char32_t character) {
    return QChar::isLetterOrNumber(character) || QChar::isMark(character);
}

// A file name holds at most 255 bytes: a slug leaves room for "-2", "-3", … and ".js".
constexpr qsizetype maximumSlugBytes = 200;

// The longest start of the slug that fits in maximumSlugBytes of UTF-8, without a "-" at its end.
QString shortened(const QString& slug) {
    QString kept;
    qsizetype bytes = 0;
    for (const char32_t character : slug.toUcs4()) {
        const QString text = QString::fromUcs4(&character, 1);
        bytes += text.toUtf8().size();
        if (bytes > maximumSlugBytes) {
            break;
        }
        kept += text;
    }
    while (kept.endsWith(QLatin1Char('-'))) {
        kept.chop(1);
    }
    return kept;
}

// Lower case, pieces of letters, marks and digits of any script joined by "-"; "effect" when none.
QString slugBase(const QString& name) {
    QStringList pieces;
    QString piece;
    for (const char32_t character : name.toLower().toUcs4()) {
        if (isSlugCharacter(character)) {
            piece.append(QString::fromUcs4(&character, 1));
        } else if (!piece.isEmpty()) {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty()) {
        pieces.append(piece);
    }
    return pieces.isEmpty() ? QStringLiteral("effect") : shortened(pieces.join(QLatin1Char('-')));
}

} // namespace

CustomEffectStore::CustomEffectStore(const QString& directory, QObject* parent)
    : QObject(parent)
    , directory_(directory) {
    PrivateFiles::makeFolder(directory_);
}

bool CustomEffectStore::isValidIdentifier(const QString& id) {
    // Line breaks and other control characters would end up in a file name and in every list of effects.
    const bool hasControl = std::any_of(id.begin(), id.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    return !id.isEmpty() && !hasControl && !id.contains(QLatin1Char('/')) && id != QLatin1String(".") &&
           id != QLatin1String("..");
}

bool CustomEffectStore::exists(const QString& id) const {
    return isValidIdentifier(id) && QFileInfo(filePath(id)).isFile();
}

QString CustomEffectStore::filePath(const QString& id) const {
    return directory_ + QLatin1Char('/') + id + extension;
}

QList<CustomEffect> CustomEffectStore::all() const {
    const QDir folder(directory_);
    if (!folder.exists()) {
        return {};
    }
    // Identifiers in plain text order, so that effects with equal names list in a fixed order.
    QStringList identifiers;
    for (const QString& fileName : folder.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        // Exactly ".js" in lower case, after an identifier that the other operations accept.
        if (fileName.endsWith(extension, Qt::CaseSensitive) &&
            isValidIdentifier(fileName.chopped(extension.size()))) {
            identifiers.append(fileName.chopped(extension.size()));
        }
    }
    identifiers.sort(Qt::CaseSensitive);
    QList<CustomEffect> effects;
    for (const QString& id : identifiers) {
        if (const auto text = readUtf8(filePath(id))) {
            effects.append(CustomEffect::fromSource(id, *text));
        }
    }
    QCollator collator(collationLocale_);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(effects.begin(), effects.end(),
                     [&collator](const CustomEffect& a, const CustomEffect& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return effects;
}

std::optional<CustomEffect> CustomEffectStore::effect(const QString& id) const {
    if (!isValidIdentifier(id)) {
        return std::nullopt;
    }
    const auto text = readUtf8(filePath(id));
    if (!text) {
        return std::nullopt;
    }
    return CustomEffect::fromSource(id, *text);
}

QString CustomEffectStore::uniqueSlug(const QString& name) const {
    const QString base = slugBase(name);
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(filePath(candidate)); ++n) {
        candidate = base + QLatin1Char('-') + QString::number(n);
    }
    return candidate;
}

// Empty on success, else the file system's message.
QString CustomEffectStore::writeAtomically(const QString& path, const QString& text) const {
    const QString problem = PrivateFiles::save(path, text.toUtf8());
    return problem.isEmpty() ? problem : path + QStringLiteral(": ") + problem;
}

CustomEffectStore::SaveResult CustomEffectStore::save(const QString& source,
                                                      const std::optional<QString>& replacing) {
    if (replacing && !isValidIdentifier(*replacing)) {
        return {std::nullopt, QStringLiteral("\"%1\" is not a valid effect identifier.").arg(*replacing)};
    }
    if (source.toUtf8().size() > CustomEffect::maximumSourceBytes) {
        return {std::nullopt, QStringLiteral("The script is larger than %1.")
                                  .arg(BoundedFile::sizeText(CustomEffect::maximumSourceBytes))};
    }
    const QString name = CustomEffect::fromSource(QStringLiteral("effect"), source).name;
    const QString id = replacing ? *replacing : uniqueSlug(name);
    const QString error = writeAtomically(filePath(id), source);
    if (!error.isEmpty()) {
        return {std::nullopt, error};
    }
    clearLastError(id);
    emit effectsChanged();
    return {CustomEffect::fromSource(id, source), {}};
}

bool CustomEffectStore::remove(const QString& id) {
    if (!isValidIdentifier(id)) {
        return false;
    }
    if (!QFile::remove(filePath(id))) {
        return false;
    }
    emit effectsChanged();
    return true;
}

void CustomEffectStore::installExamplesIfNeeded(Settings& settings) {
    if (settings.customEffectExamplesInstalled()) {
        return;
    }
    settings.setCustomEffectExamplesInstalled(true);
    const std::pair<const char*, QString> examples[] = {
        {hazardTapeExampleId, EffectExamples::hazardTape()},
        {sirenExampleId, EffectExamples::siren3D()},
    };
    bool installed = false;
    for (const auto& [id, text] : examples) {
        const QString path = filePath(QString::fromLatin1(id));
        if (!QFileInfo::exists(path)) {
            installed = writeAtomically(path, text).isEmpty() || installed;
        }
    }
    if (installed) {
        emit effectsChanged();
    }
}

std::optional<QString> CustomEffectStore::lastError(const QString& id) const {
    const auto found = lastErrors_.constFind(id);
    if (found == lastErrors_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void CustomEffectStore::setLastError(const QString& id, const QString& message) {
    lastErrors_.insert(id, message);
    emit lastErrorChanged(id);
}

void CustomEffectStore::clearLastError(const QString& id) {
    if (lastErrors_.remove(id) > 0) {
        emit lastErrorChanged(id);
    }
}
