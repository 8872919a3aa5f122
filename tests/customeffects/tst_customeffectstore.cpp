/*
 * Checks how a store keeps custom effects as .js files in one folder: choosing file names, listing
 * and sorting, saving, removing, installing examples and announcing changes. Each test gets an
 * empty temporary directory and builds its own store, whose constructor creates the effects
 * folder, so the store has to exist before files are planted in that folder. Planted files go past
 * the store and raise no signal; the store's answers are then compared with the bytes and file
 * names on disk. Settings hold the examples flag, which outlives a store and so stands for what
 * one launch leaves to the next.
 */
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/EffectExamples.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

// Writes past the store, so a test can plant files that the store itself would refuse. The file is
// closed on return, so the store can read it straight away. A failed check returns from this
// helper only, not from the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A file that can't be opened reads as empty, the same as an empty file.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the UTF-8 bytes expected on disk. Calls to save() decode them again, because it takes a
// QString.
QByteArray script(const QString& name) {
    return QStringLiteral("// Wendrel effect: test\nWendrel.register({ name: \"%1\", draw() {} });\n")
        .arg(name)
        .toUtf8();
}

// Keeps the order of the list, so one comparison checks both which effects are listed and how they
// are sorted.
QStringList ids(const QList<CustomEffect>& effects) {
    QStringList result;
    for (const CustomEffect& effect : effects) {
        result.append(effect.id);
    }
    return result;
}

} // namespace

// The store isn't a member: some tests need one over a folder that can't exist, or two in a row
// over the same folder.
class CustomEffectStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void createsFolderWithParents();
    void newEffectsGetUniqueSlugs_data();
    void newEffectsGetUniqueSlugs();
    void sourcesWithoutNameCountUp();
    void listsOnlyLowerCaseJsFiles();
    void sortsByNameIgnoringCaseAndKeepsTies();
    void sortFollowsCollationLocale_data();
    void sortFollowsCollationLocale();
    void rejectsTextThatIsNotUtf8_data();
    void rejectsTextThatIsNotUtf8();
    void missingFolderReadsNothingAndSaveFails();
    void savesUtf8AndReturnsRecord();
    void replacingKeepsIdentifierAfterRename();
    void saveReplacesFileAtomically();
    void failedSaveLeavesNoTraces();
    void unsafeIdentifiersNeverReachFiles_data();
    void unsafeIdentifiersNeverReachFiles();
    void hiddenIdentifiersStayValid();
    void removeIgnoresMissingFile();
    void lastErrorIsClearedBySaveOnly();
    void examplesInstalledOnce();
    void examplesDoNotOverwriteUserFiles();
    void examplesFlagSetEvenWhenWritingFails();
    void announcesWhatChangedTheFolder_data();
    void announcesWhatChangedTheFolder();

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    // The usual effects folder. It doesn't exist until a test constructs a store on it.
    QString folder_;
};

void CustomEffectStoreTest::init() {
    temporary_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary_->isValid());
    // Three levels that don't exist yet, so the constructor has to create the parents too.
    folder_ = temporary_->path() + QStringLiteral("/data/Wendrel/Effects");
}

void CustomEffectStoreTest::createsFolderWithParents() {
    const CustomEffectStore store(folder_);
    QVERIFY(QFileInfo(folder_).isDir());
    QVERIFY(store.all().isEmpty());
}

// The identifier is the name in lower case, with each run of other characters turned into one
// hyphen and none left at either end. If the file exists, the lowest free number from 2 is added.
void CustomEffectStoreTest::newEffectsGetUniqueSlugs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    // The space and the opening bracket together give one hyphen; the closing bracket at the end
    // gives none.
    QTest::newRow("words and brackets") << "Hazard tape (script)" << QStringList{} << "hazard-tape-script";
    QTest::newRow("surrounding spaces, umlaut") << "  Über Alarm!!  " << QStringList{} << "über-alarm";
    // Nothing usable is left of the name, so a fixed word takes its place.
    QTest::newRow("no letters") << "!!!" << QStringList{} << "effect";
    QTest::newRow("taken once") << "My effect" << QStringList{"my-effect"} << "my-effect-2";
    QTest::newRow("taken twice") << "My effect" << QStringList{"my-effect", "my-effect-2"} << "my-effect-3";
    // The gap is filled: 2 is free, so the count doesn't go on from the highest number to 4.
    QTest::newRow("gap in the numbers")
        << "My effect" << QStringList{"my-effect", "my-effect-3"} << "my-effect-2";
    QTest::newRow("other scripts") << "Тревога 日本語 アラーム" << QStringList{} << "тревога-日本語-アラーム";
    // Each accent is a code point of its own after its letter. It must neither split the word nor
    // be merged with the letter, so the expected bytes keep it separate.
    QTest::newRow("combining marks stay")
        << QString::fromUtf8("Cafe\xCC\x81 de\xCC\x81ja\xCC\x80") << QStringList{}
        << QString::fromUtf8("cafe\xCC\x81-de\xCC\x81ja\xCC\x80");
    // The underscore separates words too, and the space, slash and space give a single hyphen.
    QTest::newRow("digits and underscores") << "Level_42 / alert" << QStringList{} << "level-42-alert";
    // U+10400 becomes U+10428 in lower case. In a QString each is a surrogate pair, so going
    // through the name by single QChar would see two halves that aren't letters.
    QTest::newRow("letter outside the basic plane")
        << QString::fromUtf8("\xF0\x90\x90\x80 Deseret") << QStringList{}
        << QString::fromUtf8("\xF0\x90\x90\xA8-deseret");
    // The literal is split because "a" is a hexadecimal digit: written in one piece, the escape
    // \xA5 would swallow the first letter of "alarm".
    QTest::newRow("emoji is a separator") << QString::fromUtf8("Fire\xF0\x9F\x94\xA5"
                                                               "alarm")
                                          << QStringList{} << "fire-alarm";
}

void CustomEffectStoreTest::newEffectsGetUniqueSlugs() {
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    CustomEffectStore store(folder_);
    for (const QString& id : existing) {
        // Only the file name matters for the clash; the source registers the identifier as its
        // name.
        writeBytes(folder_ + QLatin1Char('/') + id + QStringLiteral(".js"), script(id));
    }
    // No identifier is passed, which is what makes the store derive one from the name.
    const auto saved = store.save(QString::fromUtf8(script(name)));
    QVERIFY2(saved, qPrintable(saved.error));
    QCOMPARE(saved.effect->id, expected);
    // The name is kept exactly as written, surrounding spaces and punctuation included; only the
    // identifier is simplified.
    QCOMPARE(saved.effect->name, name);
    QCOMPARE(readBytes(folder_ + QLatin1Char('/') + expected + QStringLiteral(".js")), script(name));
}

// Without a name in the source, the identifier falls back to "effect" and the record's name to the
// identifier, so three equal sources remain distinguishable in a list.
void CustomEffectStoreTest::sourcesWithoutNameCountUp() {
    CustomEffectStore store(folder_);
    QStringList saved;
    for (int i = 0; i < 3; ++i) {
        const auto result = store.save(QStringLiteral("Wendrel.register({ draw() {} });"));
        QVERIFY(result);
        QCOMPARE(result.effect->name, result.effect->id);
        saved.append(result.effect->id);
    }
    QCOMPARE(saved, (QStringList{"effect", "effect-2", "effect-3"}));
}

void CustomEffectStoreTest::listsOnlyLowerCaseJsFiles() {
    const CustomEffectStore store(folder_);
    writeBytes(folder_ + QStringLiteral("/plain.js"), script("Plain"));
    // A leading dot is allowed, so the listing has to include hidden files.
    writeBytes(folder_ + QStringLiteral("/.hidden.js"), script("Hidden"));
    writeBytes(folder_ + QStringLiteral("/SHOUT.JS"), script("Shout"));
    writeBytes(folder_ + QStringLiteral("/mixed.Js"), script("Mixed"));
    // Taking off ".js" leaves an empty identifier here and "." for the next file. Neither is
    // valid, so neither may be listed.
    writeBytes(folder_ + QStringLiteral("/.js"), script("No name"));
    writeBytes(folder_ + QStringLiteral("/..js"), script("Dot"));
    writeBytes(folder_ + QStringLiteral("/notes.txt"), script("Notes"));
    writeBytes(folder_ + QStringLiteral("/backup.js.bak"), script("Backup"));
    // The name fits, but it is a folder and must not be read as an effect.
    QVERIFY(QDir(folder_).mkdir(QStringLiteral("folder.js")));

    const QList<CustomEffect> effects = store.all();
    // Sorted by the registered names, "Hidden" before "Plain".
    QCOMPARE(ids(effects), (QStringList{".hidden", "plain"}));
    QCOMPARE(effects.at(0).name, QStringLiteral("Hidden"));
    QCOMPARE(store.effect(QStringLiteral(".hidden"))->source, QString::fromUtf8(script("Hidden")));
}

void CustomEffectStoreTest::sortsByNameIgnoringCaseAndKeepsTies() {
    CustomEffectStore store(folder_);
    // Fixes the sorting rules, so the result doesn't depend on the locale of the machine running
    // the test.
    store.setCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    writeBytes(folder_ + QStringLiteral("/b.js"), script("Beta"));
    writeBytes(folder_ + QStringLiteral("/a.js"), script("alpha"));
    writeBytes(folder_ + QStringLiteral("/twin-2.js"), script("Twin"));
    writeBytes(folder_ + QStringLiteral("/twin.js"), script("twin"));
    writeBytes(folder_ + QStringLiteral("/twin-10.js"), script("TWIN"));
    writeBytes(folder_ + QStringLiteral("/z.js"), script("Gamma"));
    // "Gamma" in z.js comes before the twins, so the name decides and not the file. The three
    // twins are equal without case and fall back to the identifier compared as text, where
    // "twin-10" precedes "twin-2" because 1 sorts before 2.
    QCOMPARE(ids(store.all()), (QStringList{"a", "b", "z", "twin", "twin-10", "twin-2"}));
}

void CustomEffectStoreTest::sortFollowsCollationLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("expected");
    // German sorts Ä with A; Swedish sorts it after Z.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringList{"apfel", "zebra"};
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden) << QStringList{"zebra", "apfel"};
}

void CustomEffectStoreTest::sortFollowsCollationLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, expected);
    CustomEffectStore store(folder_);
    store.setCollationLocale(locale);
    writeBytes(folder_ + QStringLiteral("/apfel.js"), script(QString::fromUtf8("Äpfel")));
    writeBytes(folder_ + QStringLiteral("/zebra.js"), script("Zebra"));
    // By identifier "apfel" would come first in both languages, so the Swedish order can only come
    // from the names and the locale.
    QCOMPARE(ids(store.all()), expected);
}

void CustomEffectStoreTest::rejectsTextThatIsNotUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    // In UTF-8, 0xE9 opens a three-byte sequence, but a quote follows it in place of a
    // continuation byte.
    QTest::newRow("Latin-1") << QByteArray("name: 'caf\xe9'");
    // 0xFF occurs nowhere in UTF-8.
    QTest::newRow("stray byte") << QByteArray("name: 'x' \xff");
    // C0 AF spells "/" (0x2F) in two bytes; UTF-8 allows only the shortest form.
    QTest::newRow("overlong slash") << QByteArray("name: '\xc0\xaf'");
    // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 doesn't allow.
    QTest::newRow("encoded surrogate") << QByteArray("name: '\xed\xa0\x80'");
    // The euro sign is E2 82 AC; its last byte is left out.
    QTest::newRow("truncated sequence") << QByteArray("name: 'euro \xe2\x82'");
    // The length is given because the text contains NUL bytes and would otherwise end at the first
    // one: 2 bytes of byte order mark plus 4 letters of 2 bytes make 10.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfen\0a\0m\0e\0", 10);
}

void CustomEffectStoreTest::rejectsTextThatIsNotUtf8() {
    QFETCH(QByteArray, bytes);
    const CustomEffectStore store(folder_);
    writeBytes(folder_ + QStringLiteral("/bad.js"), bytes);
    writeBytes(folder_ + QStringLiteral("/good.js"), script(QString::fromUtf8("名前")));
    // The file counts as absent; it isn't returned with replacement characters in its text.
    QVERIFY(!store.effect(QStringLiteral("bad")).has_value());
    // One unreadable file must not cost the user the others in the listing.
    QCOMPARE(ids(store.all()), QStringList{"good"});
    QCOMPARE(store.all().at(0).name, QString::fromUtf8("名前"));
}

void CustomEffectStoreTest::missingFolderReadsNothingAndSaveFails() {
    // A folder that cannot be created: its parent is a file.
    writeBytes(temporary_->path() + QStringLiteral("/file"), "x");
    // Construction goes through even though the folder can't be made. The problem surfaces in the
    // result of save(), while reading simply finds nothing.
    CustomEffectStore store(temporary_->path() + QStringLiteral("/file/Effects"));
    QVERIFY(store.all().isEmpty());
    QVERIFY(!store.effect(QStringLiteral("anything")).has_value());
    const auto saved = store.save(QString::fromUtf8(script("Lost")));
    QVERIFY(!saved);
    QVERIFY(!saved.error.isEmpty());
}

void CustomEffectStoreTest::savesUtf8AndReturnsRecord() {
    CustomEffectStore store(folder_);
    const QString source =
        QStringLiteral("Wendrel.register({ name: 'Ünïcødé ✓', mode: 'three', draw() {} });");
    const auto saved = store.save(source);
    QVERIFY(saved);
    // The check mark isn't a letter or digit, so it is dropped from the end of the identifier,
    // while the accented letters stay. The returned record must equal one parsed from the same
    // source.
    QCOMPARE(*saved.effect, CustomEffect::fromSource(QStringLiteral("ünïcødé"), source));
    QCOMPARE(readBytes(folder_ + QStringLiteral("/ünïcødé.js")), source.toUtf8());
    // Reading the file back gives the same record that save() returned.
    QCOMPARE(store.effect(QStringLiteral("ünïcødé")), saved.effect);
}

void CustomEffectStoreTest::replacingKeepsIdentifierAfterRename() {
    CustomEffectStore store(folder_);
    MemorySettings settings;
    store.installExamplesIfNeeded(settings);
    const QString renamed =
        EffectExamples::siren3D().replace(QStringLiteral("3D siren"), QStringLiteral("Loud siren"));
    // Passing the identifier means replacing that file, whatever the source is called now.
    const auto saved = store.save(renamed, QStringLiteral("3d-siren"));
    QVERIFY(saved);
    QCOMPARE(saved.effect->id, QStringLiteral("3d-siren"));
    QCOMPARE(saved.effect->name, QStringLiteral("Loud siren"));
    // Still the two example files: the rename created no "loud-siren.js" and left no copy behind.
    QCOMPARE(QDir(folder_).entryList(QDir::Files), (QStringList{"3d-siren.js", "hazard-tape-script.js"}));
    QCOMPARE(store.effect(QStringLiteral("3d-siren"))->name, QStringLiteral("Loud siren"));
}

void CustomEffectStoreTest::saveReplacesFileAtomically() {
    CustomEffectStore store(folder_);
    const QString target = folder_ + QStringLiteral("/glow.js");
    // Placed outside the effects folder, so it doesn't show up in the listing below, but in the
    // same temporary directory, because a hard link can't cross file systems.
    const QString otherLink = temporary_->path() + QStringLiteral("/old-glow.js");
    writeBytes(target, script("Old"));
    // A second name for the old file: writing in place would change it too; replacing the file does not.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(otherLink).constData()), 0);

    QVERIFY(store.save(QString::fromUtf8(script("New")), QStringLiteral("glow")));
    QCOMPARE(readBytes(target), script("New"));
    // The link still leads to the old contents, so "glow.js" is now a different file. A reader
    // never meets a half-written script this way.
    QCOMPARE(readBytes(otherLink), script("Old"));
    // Hidden files are listed too, so a leftover temporary file would be noticed.
    QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden), QStringList{"glow.js"});
}

void CustomEffectStoreTest::failedSaveLeavesNoTraces() {
    CustomEffectStore store(folder_);
    // A folder where the file should go: the final replace fails even for root.
    QVERIFY(QDir(folder_).mkpath(QStringLiteral("blocked.js/inside")));
    // Set up to show that a failed save keeps the earlier message; only a successful one clears
    // it.
    store.setLastError(QStringLiteral("blocked"), QStringLiteral("draw failed"));
    const auto saved = store.save(QString::fromUtf8(script("Blocked")), QStringLiteral("blocked"));
    QVERIFY(!saved);
    // The message names the file, so the user can tell what is in the way.
    QVERIFY(saved.error.contains(QStringLiteral("blocked.js")));
    QVERIFY(QFileInfo(folder_ + QStringLiteral("/blocked.js/inside")).isDir());
    // The list takes in folders and hidden entries: the blocking folder remains and no temporary
    // file lies next to it.
    QCOMPARE(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"blocked.js"});
    QCOMPARE(store.lastError(QStringLiteral("blocked")), QStringLiteral("draw failed"));
}

// Each row pairs an identifier with the file it would reach if ".js" were simply appended to it.
void CustomEffectStoreTest::unsafeIdentifiersNeverReachFiles_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("pathItWouldName"); // relative to the effects folder
    QTest::newRow("parent folder") << "../outside"
                                   << "../outside.js";
    QTest::newRow("sub folder") << "sub/inner"
                                << "sub/inner.js";
    QTest::newRow("dot") << "."
                         << "..js";
    QTest::newRow("dot dot") << ".."
                             << "...js";
    // The length 9 keeps the NUL and the "tail" after it. System calls end a path at the NUL, so
    // the file really reached would be "evil", without the extension.
    QTest::newRow("NUL") << QString::fromUtf16(u"evil\0tail", 9) << "evil";
    QTest::newRow("empty") << ""
                           << ".js";
}

void CustomEffectStoreTest::unsafeIdentifiersNeverReachFiles() {
    QFETCH(QString, id);
    QFETCH(QString, pathItWouldName);
    CustomEffectStore store(folder_);
    // Needed for the "sub/inner" row, whose planted file couldn't be written without this folder.
    QVERIFY(QDir(folder_).mkdir(QStringLiteral("sub")));
    // Resolves ".." in the path, so "../outside.js" lands beside the effects folder.
    const QString planted = QDir::cleanPath(folder_ + QLatin1Char('/') + pathItWouldName);
    writeBytes(planted, script("Planted"));

    QVERIFY(!CustomEffectStore::isValidIdentifier(id));
    QVERIFY(!store.effect(id).has_value());
    const auto saved = store.save(QString::fromUtf8(script("Replacement")), id);
    QVERIFY(!saved);
    QVERIFY(!saved.error.isEmpty());
    QVERIFY(!store.remove(id));
    // The planted bytes are unchanged, so neither the save nor the removal got through to the
    // file.
    QCOMPARE(readBytes(planted), script("Planted"));
}

// Hidden files are odd but valid: the ban on "." and ".." must not grow into a ban on every
// leading dot. Saving, reading, listing and removing all have to agree on that.
void CustomEffectStoreTest::hiddenIdentifiersStayValid() {
    CustomEffectStore store(folder_);
    const auto saved = store.save(QString::fromUtf8(script("Secret")), QStringLiteral(".secret"));
    QVERIFY(saved);
    QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("/.secret.js")));
    QCOMPARE(store.effect(QStringLiteral(".secret"))->name, QStringLiteral("Secret"));
    QCOMPARE(ids(store.all()), QStringList{".secret"});
    QVERIFY(store.remove(QStringLiteral(".secret")));
    QVERIFY(store.all().isEmpty());
}

// The result tells whether a file was removed; an absent one gives false.
void CustomEffectStoreTest::removeIgnoresMissingFile() {
    CustomEffectStore store(folder_);
    QVERIFY(!store.remove(QStringLiteral("never-there")));
    writeBytes(folder_ + QStringLiteral("/there.js"), script("There"));
    QVERIFY(store.remove(QStringLiteral("there")));
    QVERIFY(!QFileInfo::exists(folder_ + QStringLiteral("/there.js")));
}

void CustomEffectStoreTest::lastErrorIsClearedBySaveOnly() {
    CustomEffectStore store(folder_);
    QSignalSpy spy(&store, &CustomEffectStore::lastErrorChanged);
    store.setLastError(QStringLiteral("glow"), QStringLiteral("draw failed: x is not defined (line 3)"));
    store.setLastError(QStringLiteral("other"), QStringLiteral("Too slow"));
    // Planted so that the removal below succeeds and the error is shown to outlast a real
    // deletion.
    writeBytes(folder_ + QStringLiteral("/glow.js"), script("Glow"));

    // Removing the file leaves its last error in place. Only the successful save further down
    // clears it.
    store.remove(QStringLiteral("glow"));
    QCOMPARE(store.lastError(QStringLiteral("glow")),
             QStringLiteral("draw failed: x is not defined (line 3)"));

    QVERIFY(store.save(QString::fromUtf8(script("Glow")), QStringLiteral("glow")));
    QVERIFY(!store.lastError(QStringLiteral("glow")).has_value());
    // Clearing works per identifier: the error of "other" is untouched.
    QCOMPARE(store.lastError(QStringLiteral("other")), QStringLiteral("Too slow"));
    // Two from the calls to setLastError and one from the save that cleared an error; the removal
    // sent none.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("glow"));
}

void CustomEffectStoreTest::examplesInstalledOnce() {
    MemorySettings settings;
    {
        // The inner scope ends this store, as quitting would, while the settings live on with the
        // flag set.
        CustomEffectStore store(folder_);
        store.installExamplesIfNeeded(settings);
        QVERIFY(settings.flag(QString::fromLatin1(SettingsKeys::customEffectExamplesInstalled)));
        QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"3d-siren.js", "hazard-tape-script.js"}));
        QCOMPARE(readBytes(folder_ + QStringLiteral("/hazard-tape-script.js")),
                 EffectExamples::hazardTape().toUtf8());
        QCOMPARE(readBytes(folder_ + QStringLiteral("/3d-siren.js")), EffectExamples::siren3D().toUtf8());

        const QList<CustomEffect> effects = store.all();
        QCOMPARE(effects.size(), 2);
        QCOMPARE(effects.at(0).name, QStringLiteral("3D siren"));
        QCOMPARE(effects.at(0).mode, QStringLiteral("three"));
        QCOMPARE(effects.at(1).name, QStringLiteral("Hazard tape (script)"));
        QCOMPARE(effects.at(1).mode, QStringLiteral("2d"));

        // Stands for a user who doesn't want the examples; they must not come back.
        QVERIFY(store.remove(QStringLiteral("3d-siren")));
        QVERIFY(store.remove(QStringLiteral("hazard-tape-script")));
    }
    // The next launch.
    CustomEffectStore store(folder_);
    store.installExamplesIfNeeded(settings);
    // The flag decides, not the state of the folder, which is empty again and looks like a first
    // launch.
    QVERIFY(store.all().isEmpty());
}

void CustomEffectStoreTest::examplesDoNotOverwriteUserFiles() {
    MemorySettings settings;
    CustomEffectStore store(folder_);
    // Occupies the file name of one example while the flag is still unset, so installing is
    // attempted. The other example must be written all the same.
    writeBytes(folder_ + QStringLiteral("/hazard-tape-script.js"), script("Mine"));
    store.installExamplesIfNeeded(settings);
    QCOMPARE(readBytes(folder_ + QStringLiteral("/hazard-tape-script.js")), script("Mine"));
    QCOMPARE(readBytes(folder_ + QStringLiteral("/3d-siren.js")), EffectExamples::siren3D().toUtf8());
}

void CustomEffectStoreTest::examplesFlagSetEvenWhenWritingFails() {
    MemorySettings settings;
    writeBytes(temporary_->path() + QStringLiteral("/file"), "x");
    CustomEffectStore store(temporary_->path() + QStringLiteral("/file/Effects"));
    store.installExamplesIfNeeded(settings);
    // The flag records the attempt, not its success, so later launches don't try again.
    QVERIFY(settings.flag(QString::fromLatin1(SettingsKeys::customEffectExamplesInstalled)));
    QVERIFY(store.all().isEmpty());
}

void CustomEffectStoreTest::announcesWhatChangedTheFolder_data() {
    // Each name is a key into the map of operations in the test. A key that isn't there makes
    // std::map::at throw, so both lists have to be changed together.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("notices");
    QTest::newRow("save a new effect") << "save new" << 1;
    QTest::newRow("save over an effect") << "save over" << 1;
    QTest::newRow("save refused: unsafe identifier") << "save unsafe" << 0;
    QTest::newRow("save refused: too large") << "save too large" << 0;
    QTest::newRow("save failing in the file system") << "save blocked" << 0;
    QTest::newRow("remove an effect") << "remove" << 1;
    QTest::newRow("remove a missing effect") << "remove missing" << 0;
    // Both examples, one notice.
    QTest::newRow("install the examples") << "install" << 1;
    QTest::newRow("examples installed before") << "install again" << 0;
}

void CustomEffectStoreTest::announcesWhatChangedTheFolder() {
    QFETCH(QString, operation);
    QFETCH(int, notices);
    CustomEffectStore store(folder_);
    writeBytes(folder_ + QStringLiteral("/glow.js"), script("Glow"));
    // Makes "blocked" fail at the final replace, as in failedSaveLeavesNoTraces.
    QVERIFY(QDir(folder_).mkpath(QStringLiteral("blocked.js/inside")));
    MemorySettings settings;
    const QString source = QString::fromUtf8(script("New"));
    // The whole map is built for every row, but only the row's own operation is called. The
    // lambdas refer to locals of this function and must not outlive it.
    const std::map<QString, std::function<void()>> operations{
        {"save new", [&] { store.save(source); }},
        {"save over", [&] { store.save(source, QStringLiteral("glow")); }},
        {"save unsafe", [&] { store.save(source, QStringLiteral("../glow")); }},
        {"save too large",
         [&] { store.save(QString(CustomEffect::maximumSourceBytes + 1, QLatin1Char('x'))); }},
        {"save blocked", [&] { store.save(source, QStringLiteral("blocked")); }},
        {"remove", [&] { store.remove(QStringLiteral("glow")); }},
        {"remove missing", [&] { store.remove(QStringLiteral("never-there")); }},
        {"install", [&] { store.installExamplesIfNeeded(settings); }},
        {"install again",
         [&] {
             // Sets the flag directly, because a real first installation would send a notice of
             // its own and spoil the count of 0.
             settings.setCustomEffectExamplesInstalled(true);
             store.installExamplesIfNeeded(settings);
         }},
    };
    // A listener re-reads the folder when told, and must find the change already made.
    QList<QList<CustomEffect>> seen;
    // Connected after the files are planted; those bypass the store and wouldn't be announced
    // anyway.
    connect(&store, &CustomEffectStore::effectsChanged, this, [&] { seen.append(store.all()); });
    // The state to compare with, so it has to be read before the operation runs.
    const QList<CustomEffect> before = store.all();

    operations.at(operation)();
    QCOMPARE(seen.size(), notices);
    if (!seen.isEmpty()) {
        // The listener already saw a folder different from the one before, so the notice follows
        // the change and doesn't precede it.
        QVERIFY(seen.constLast() != before);
        // Nothing changed after the notice either. For the installation this means that both
        // examples were written before the single signal.
        QCOMPARE(seen.constLast(), store.all());
    }
}

QTEST_GUILESS_MAIN(CustomEffectStoreTest)
#include "tst_customeffectstore.moc"
