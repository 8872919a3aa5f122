// The custom effects folder: files named and filled from the input (name, text, name, text, … cut at
// record separator bytes; names as raw bytes, as a user's file manager may leave them), listed by the
// store, then a script saved under the slug made from its name.
//
// Invariants: every listed effect has a valid identifier, reads back the same by that identifier and holds
// exactly the file's text; every file with a valid identifier, ".js" and UTF-8 text within the size limit
// is listed; a slug is a valid identifier that no file holds; a saved script is listed and reads back as
// saved.

#include "FuzzSupport.h"
#include "customeffects/CustomEffectStore.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int maximumFiles = 4;
constexpr qsizetype longestFileName = 255;

bool isUsableFileName(const QByteArray& name) {
    return !name.isEmpty() && name.size() <= longestFileName && !name.contains('/') && !name.contains('\0') &&
           name != "." && name != "..";
}

void writeRaw(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    FUZZ_CHECK(fd >= 0, QString::fromUtf8(path));
    FUZZ_CHECK(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size(),
               QString::fromUtf8(path));
    ::close(fd);
}

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> parts = FuzzSupport::parts(data, size, 2 * maximumFiles);
    const QString folder = FuzzSupport::emptyFolder(QStringLiteral("effects"));
    CustomEffectStore store(folder);
    store.setCollationLocale(QLocale::c());

    // What each usable file name holds, last write winning.
    QHash<QByteArray, QByteArray> files;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (isUsableFileName(parts[i])) {
            writeRaw(folder, parts[i], parts[i + 1]);
            files.insert(parts[i], parts[i + 1]);
        }
    }

    const QList<CustomEffect> listed = store.all();
    QSet<QString> listedIds;
    for (const CustomEffect& effect : listed) {
        FUZZ_CHECK(CustomEffectStore::isValidIdentifier(effect.id), effect.id);
        FUZZ_CHECK(!listedIds.contains(effect.id), effect.id);
        listedIds.insert(effect.id);
        FUZZ_CHECK(store.exists(effect.id), effect.id);
        const auto reread = store.effect(effect.id);
        FUZZ_CHECK(reread && *reread == effect, effect.id);
        QFile file(folder + QLatin1Char('/') + effect.id + QLatin1String(".js"));
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == effect.source.toUtf8(),
                   effect.id + QStringLiteral(": the text differs from the file"));
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const auto name = strictUtf8(it.key());
        const auto text = strictUtf8(it.value());
        if (!name || !name->endsWith(QLatin1String(".js")) || !text ||
            it.value().size() > CustomEffect::maximumSourceBytes) {
            continue;
        }
        const QString id = name->chopped(3);
        FUZZ_CHECK(!CustomEffectStore::isValidIdentifier(id) || listedIds.contains(id), id);
    }

    // The last part is the script a user saves.
    const QString source = QString::fromUtf8(parts.last());
    const QString name = CustomEffect::fromSource(QStringLiteral("effect"), source).name;
    const QString slug = store.uniqueSlug(name);
    FUZZ_CHECK(CustomEffectStore::isValidIdentifier(slug), slug);
    FUZZ_CHECK(!store.exists(slug), slug);
    const CustomEffectStore::SaveResult saved = store.save(source);
    FUZZ_CHECK(saved || source.toUtf8().size() > CustomEffect::maximumSourceBytes, saved.error);
    if (saved) {
        FUZZ_CHECK(saved.effect->id == slug, saved.effect->id + QStringLiteral(" not ") + slug);
        const auto reread = store.effect(slug);
        FUZZ_CHECK(reread && reread->source == source, slug);
        bool found = false;
        for (const CustomEffect& effect : store.all()) {
            found = found || effect.id == slug;
        }
        FUZZ_CHECK(found, slug);
    }
    return 0;
}
