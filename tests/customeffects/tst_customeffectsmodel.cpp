// The custom effects window's model over an effects folder in a temporary directory, a recording
// clipboard and a recording preview.
#include "common/Settings.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/CustomEffectsModel.h"
#include "customeffects/EffectExamples.h"
#include "customeffects/EffectSelection.h"
#include "fakes/RecordingSystemServices.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace {

QString script(const QString& name) {
    return QStringLiteral("// Wendrel effect: test\nWendrel.register({ name: \"%1\", draw() {} });\n")
        .arg(name);
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct RecordedPreview {
    EffectChoice choice;
    CustomEffectsModel::FailureHandler onFailure;
};

} // namespace

class CustomEffectsModelTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void opensTheFirstEffectOrNothing();
    void selectShowsLastFailureAndDiscardsEdits();
    void modifiedFollowsEditsAgainstWhatWasOpened();
    void pasteTakesTheCodeOutOfTheClipboard_data();
    void pasteTakesTheCodeOutOfTheClipboard();
    void pasteRefusesTextLongerThanAScript_data();
    void pasteRefusesTextLongerThanAScript();
    void newEffectGetsItsOwnFile_data();
    void newEffectGetsItsOwnFile();
    void saveReplacesTheSelectedEffect();
    void saveRefusesTextWithoutRegistration();
    void saveReportsTheFileSystemError();
    void deleteResetsAlertSettingOnlyForThatEffect_data();
    void deleteResetsAlertSettingOnlyForThatEffect();
    void deletingTheLastEffectEmptiesTheEditor();
    void previewsRunUnderFreshIdentifiers();
    void failingPreviewShowsTheRuntimeMessage();
    void errorLineComesFromTheMessage_data();
    void errorLineComesFromTheMessage();
    void copyPromptPutsThePromptOnTheClipboard();

private:
    QString effectsFolder() const { return folder_->filePath(QStringLiteral("Effects")); }
    QString pathOf(const QString& id) const {
        return QDir(effectsFolder()).filePath(id + QStringLiteral(".js"));
    }
    void addEffect(const QString& id, const QString& name);
    std::unique_ptr<CustomEffectsModel> makeModel();

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<CustomEffectStore> store_;
    std::unique_ptr<MemorySettings> settings_;
    std::unique_ptr<RecordingSystemServices> services_;
    QList<RecordedPreview> previews_;
};

void CustomEffectsModelTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    store_ = std::make_unique<CustomEffectStore>(effectsFolder());
    settings_ = std::make_unique<MemorySettings>();
    services_ = std::make_unique<RecordingSystemServices>();
    previews_.clear();
}

void CustomEffectsModelTest::addEffect(const QString& id, const QString& name) {
    QVERIFY(store_->save(script(name), id));
}

std::unique_ptr<CustomEffectsModel> CustomEffectsModelTest::makeModel() {
    return std::make_unique<CustomEffectsModel>(
        *store_, *settings_, *services_,
        [this](const EffectChoice& choice, CustomEffectsModel::FailureHandler onFailure) {
            previews_.append({choice, std::move(onFailure)});
        });
}

void CustomEffectsModelTest::opensTheFirstEffectOrNothing() {
    const auto empty = makeModel();
    QVERIFY(empty->effects().isEmpty());
    QCOMPARE(empty->selectedId(), std::nullopt);
    QCOMPARE(empty->draft(), QString());
    QCOMPARE(empty->error(), std::nullopt);
    QCOMPARE(empty->status(), std::nullopt);
    QCOMPARE(empty->title(), QStringLiteral("New effect"));

    addEffect(QStringLiteral("zeta"), QStringLiteral("Zeta"));
    addEffect(QStringLiteral("alpha"), QStringLiteral("alpha"));
    store_->setLastError(QStringLiteral("alpha"), QStringLiteral("draw failed: boom (line 2)"));
    const auto model = makeModel();
    QCOMPARE(model->effects().size(), 2);
    QCOMPARE(model->selectedId(), QStringLiteral("alpha"));
    QCOMPARE(model->draft(), script(QStringLiteral("alpha")));
    QCOMPARE(model->title(), QStringLiteral("alpha"));
    QCOMPARE(model->error(), QStringLiteral("draw failed: boom (line 2)"));
    QVERIFY(!model->isModified());
}

void CustomEffectsModelTest::selectShowsLastFailureAndDiscardsEdits() {
    addEffect(QStringLiteral("a"), QStringLiteral("A"));
    addEffect(QStringLiteral("b"), QStringLiteral("B"));
    store_->setLastError(QStringLiteral("b"), QStringLiteral("Too slow"));
    const auto model = makeModel();
    QSignalSpy opened(model.get(), &CustomEffectsModel::opened);
    model->setDraft(QStringLiteral("edited"));
    model->copyPrompt();
    QVERIFY(model->status());

    model->select(QStringLiteral("b"));
    QCOMPARE(model->draft(), script(QStringLiteral("B")));
    QCOMPARE(model->error(), QStringLiteral("Too slow"));
    QCOMPARE(model->status(), std::nullopt);
    QCOMPARE(model->title(), QStringLiteral("B"));
    QCOMPARE(opened.count(), 1);

    // The edit to A is gone, and A never failed.
    model->select(QStringLiteral("a"));
    QCOMPARE(model->draft(), script(QStringLiteral("A")));
    QCOMPARE(model->error(), std::nullopt);

    model->select(std::nullopt);
    QCOMPARE(model->draft(), QString());
    QCOMPARE(model->title(), QStringLiteral("New effect"));
}

void CustomEffectsModelTest::modifiedFollowsEditsAgainstWhatWasOpened() {
    addEffect(QStringLiteral("a"), QStringLiteral("A"));
    const auto model = makeModel();
    QSignalSpy modified(model.get(), &CustomEffectsModel::modifiedChanged);
    QVERIFY(!model->isModified());

    model->setDraft(model->draft() + QStringLiteral("// more\n"));
    QVERIFY(model->isModified());
    // Typing back to the stored text is no change.
    model->setDraft(script(QStringLiteral("A")));
    QVERIFY(!model->isModified());
    QCOMPARE(modified.count(), 2);

    model->newEffect();
    QVERIFY(!model->isModified());
    QCOMPARE(model->draft(), CustomEffectsModel::scriptTemplate());
    services_->clipboard = ClipboardItem::text(script(QStringLiteral("Pasted")));
    model->pasteFromClipboard();
    QVERIFY(model->isModified());
    model->save();
    QVERIFY(!model->isModified());
}

void CustomEffectsModelTest::pasteTakesTheCodeOutOfTheClipboard_data() {
    QTest::addColumn<std::optional<QString>>("clipboard");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("status");
    const QString pasted = QStringLiteral("Pasted. Press Preview to try it.");
    const QString nothing = QStringLiteral("The clipboard has no text.");
    const QString unchanged = script(QStringLiteral("Stored"));

    QTest::newRow("fenced, with a language tag")
        << std::optional(QStringLiteral("```javascript\n  Wendrel.register({});\n\n```"))
        << QStringLiteral("Wendrel.register({});\n") << pasted;
    QTest::newRow("prose with fences of its own after the block")
        << std::optional(
               QStringLiteral("Here it is:\n\n```js\nconst a = 1;\nWendrel.register({});\n```\n\nEnjoy"
                              " the ```fence``` talk."))
        << QStringLiteral("const a = 1;\nWendrel.register({});\n```\n\nEnjoy the ```fence\n") << pasted;
    QTest::newRow("prose around one block")
        << std::optional(QStringLiteral("Here it is:\n```js\nWendrel.register({});\n```\nEnjoy!"))
        << QStringLiteral("Wendrel.register({});\n") << pasted;
    QTest::newRow("Windows line ends")
        << std::optional(QStringLiteral("```js\r\nWendrel.register({});\r\n```\r\n"))
        << QStringLiteral("Wendrel.register({});\n") << pasted;
    QTest::newRow("block on the fence's line") << std::optional(QStringLiteral("```Wendrel.register({});```"))
                                               << QStringLiteral("Wendrel.register({});\n") << pasted;
    QTest::newRow("a single fence is kept")
        << std::optional(QStringLiteral("\n```js\nWendrel.register({});  \n\n"))
        << QStringLiteral("```js\nWendrel.register({});\n") << pasted;
    QTest::newRow("four backticks are one fence")
        << std::optional(QStringLiteral("````")) << QStringLiteral("````\n") << pasted;
    QTest::newRow("no fence, trimmed") << std::optional(QStringLiteral(" \t\nWendrel.register({});\n\n\n"))
                                       << QStringLiteral("Wendrel.register({});\n") << pasted;
    QTest::newRow("empty clipboard") << std::optional(QString()) << unchanged << nothing;
    QTest::newRow("no text on the clipboard") << std::optional<QString>() << unchanged << nothing;
}

void CustomEffectsModelTest::pasteTakesTheCodeOutOfTheClipboard() {
    QFETCH(std::optional<QString>, clipboard);
    QFETCH(QString, draft);
    QFETCH(QString, status);
    addEffect(QStringLiteral("stored"), QStringLiteral("Stored"));
    store_->setLastError(QStringLiteral("stored"), QStringLiteral("Unknown error"));
    const auto model = makeModel();
    services_->clipboard = ClipboardItem{{}, {}, std::nullopt, clipboard};

    model->pasteFromClipboard();
    QCOMPARE(model->draft(), draft);
    QCOMPARE(model->status(), status);
    // Pasting over a selected effect and saving replaces that effect.
    QCOMPARE(model->selectedId(), QStringLiteral("stored"));
    QCOMPARE(model->error(), QStringLiteral("Unknown error"));
}

void CustomEffectsModelTest::pasteRefusesTextLongerThanAScript_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    const qsizetype limit = CustomEffect::maximumSourceBytes;
    QTest::newRow("at the limit") << QString(limit, QLatin1Char('x')) << true;
    QTest::newRow("one character more") << QString(limit + 1, QLatin1Char('x')) << false;
    // Within the limit in characters, above it in bytes.
    QTest::newRow("two-byte characters") << QString(limit / 2 + 1, QChar(0xe9)) << false;
}

void CustomEffectsModelTest::pasteRefusesTextLongerThanAScript() {
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const auto model = makeModel();
    model->newEffect();
    services_->clipboard = ClipboardItem::text(text);
    model->pasteFromClipboard();
    QCOMPARE(model->draft(), taken ? text + QLatin1Char('\n') : CustomEffectsModel::scriptTemplate());
    QCOMPARE(model->status()->contains(QStringLiteral("more text than an effect script")), !taken);
}

void CustomEffectsModelTest::newEffectGetsItsOwnFile_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("id");
    QTest::newRow("empty folder") << QStringList() << QStringLiteral("my-effect");
    QTest::newRow("my-effect.js exists")
        << QStringList{QStringLiteral("my-effect")} << QStringLiteral("my-effect-2");
}

void CustomEffectsModelTest::newEffectGetsItsOwnFile() {
    QFETCH(QStringList, existing);
    QFETCH(QString, id);
    for (const QString& other : existing) {
        addEffect(other, QStringLiteral("My effect"));
    }
    const auto model = makeModel();
    QSignalSpy changed(store_.get(), &CustomEffectStore::effectsChanged);
    model->newEffect();
    QCOMPARE(model->status(),
             QStringLiteral("New effect: paste code from your AI assistant, or edit this template."));
    QVERIFY(!model->hasSelection());

    model->save();
    QCOMPARE(model->error(), std::nullopt);
    QCOMPARE(model->selectedId(), id);
    QCOMPARE(readText(pathOf(id)), CustomEffectsModel::scriptTemplate());
    QCOMPARE(model->effects().size(), existing.size() + 1);
    QCOMPARE(model->status(),
             QStringLiteral("Saved “My effect”. It's now in Settings → Alert effect → Custom."));
    QCOMPARE(model->title(), QStringLiteral("My effect"));
    QCOMPARE(changed.count(), 1);
}

void CustomEffectsModelTest::saveReplacesTheSelectedEffect() {
    addEffect(QStringLiteral("siren"), QStringLiteral("Siren"));
    store_->setLastError(QStringLiteral("siren"), QStringLiteral("boom"));
    const auto model = makeModel();
    QSignalSpy title(model.get(), &CustomEffectsModel::titleChanged);
    // Renaming in the source keeps the file.
    model->setDraft(script(QStringLiteral("Loud siren")));
    model->save();
    QCOMPARE(model->selectedId(), QStringLiteral("siren"));
    QCOMPARE(QDir(effectsFolder()).entryList(QDir::Files), QStringList{QStringLiteral("siren.js")});
    QCOMPARE(readText(pathOf(QStringLiteral("siren"))), script(QStringLiteral("Loud siren")));
    QCOMPARE(model->title(), QStringLiteral("Loud siren"));
    QCOMPARE(title.count(), 1);
    QCOMPARE(model->error(), std::nullopt);
}

void CustomEffectsModelTest::saveRefusesTextWithoutRegistration() {
    addEffect(QStringLiteral("kept"), QStringLiteral("Kept"));
    const auto model = makeModel();
    QSignalSpy changed(store_.get(), &CustomEffectStore::effectsChanged);
    model->setDraft(QStringLiteral("console.log('hello');\n"));
    model->save();
    QCOMPARE(
        model->error(),
        QStringLiteral("This doesn't look like a Wendrel effect: it must call Wendrel.register({ … })."));
    QCOMPARE(readText(pathOf(QStringLiteral("kept"))), script(QStringLiteral("Kept")));
    QCOMPARE(model->draft(), QStringLiteral("console.log('hello');\n"));
    QCOMPARE(changed.count(), 0);
}

void CustomEffectsModelTest::saveReportsTheFileSystemError() {
    const auto model = makeModel();
    model->newEffect();
    QVERIFY(QDir(effectsFolder()).removeRecursively());
    model->save();
    QVERIFY(model->error());
    QVERIFY2(model->error()->startsWith(QStringLiteral("Couldn't save: ")), qPrintable(*model->error()));
    QVERIFY(model->error()->size() > qsizetype(qstrlen("Couldn't save: ")));
    QCOMPARE(model->draft(), CustomEffectsModel::scriptTemplate());
    QVERIFY(!model->hasSelection());
}

void CustomEffectsModelTest::deleteResetsAlertSettingOnlyForThatEffect_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("after");
    QTest::newRow("the deleted effect") << QStringLiteral("custom:beta") << QStringLiteral("edgeGlow");
    QTest::newRow("another effect") << QStringLiteral("custom:alpha") << QStringLiteral("custom:alpha");
    QTest::newRow("a name that only starts alike")
        << QStringLiteral("custom:beta-2") << QStringLiteral("custom:beta-2");
    QTest::newRow("random") << QStringLiteral("random") << QStringLiteral("random");
}

void CustomEffectsModelTest::deleteResetsAlertSettingOnlyForThatEffect() {
    QFETCH(QString, setting);
    QFETCH(QString, after);
    addEffect(QStringLiteral("alpha"), QStringLiteral("Alpha"));
    addEffect(QStringLiteral("beta"), QStringLiteral("Beta"));
    addEffect(QStringLiteral("beta-2"), QStringLiteral("Beta two"));
    settings_->setAlertEffect(setting);
    const auto model = makeModel();
    QSignalSpy changed(store_.get(), &CustomEffectStore::effectsChanged);
    model->select(QStringLiteral("beta"));

    model->deleteSelected();
    QVERIFY(!QFile::exists(pathOf(QStringLiteral("beta"))));
    QCOMPARE(settings_->alertEffect().value_or(QString()), after);
    QCOMPARE(model->effects().size(), 2);
    QCOMPARE(model->selectedId(), QStringLiteral("alpha"));
    QCOMPARE(model->draft(), script(QStringLiteral("Alpha")));
    QCOMPARE(changed.count(), 1);
}

void CustomEffectsModelTest::deletingTheLastEffectEmptiesTheEditor() {
    addEffect(QStringLiteral("only"), QStringLiteral("Only"));
    const auto model = makeModel();
    QSignalSpy selection(model.get(), &CustomEffectsModel::selectionChanged);
    model->deleteSelected();
    QVERIFY(model->effects().isEmpty());
    QVERIFY(!model->hasSelection());
    QCOMPARE(model->draft(), QString());
    QCOMPARE(model->title(), QStringLiteral("New effect"));
    QCOMPARE(selection.count(), 1);

    // Nothing selected: nothing to delete.
    QSignalSpy changed(store_.get(), &CustomEffectStore::effectsChanged);
    model->deleteSelected();
    QCOMPARE(changed.count(), 0);
}

void CustomEffectsModelTest::previewsRunUnderFreshIdentifiers() {
    addEffect(QStringLiteral("a"), QStringLiteral("A"));
    const auto model = makeModel();
    model->setDraft(script(QStringLiteral("Draft")));
    model->runPreview();
    model->runPreview();
    QCOMPARE(previews_.size(), 2);
    QCOMPARE(model->status(), QStringLiteral("Previewing on screen…"));

    static const QRegularExpression previewId(QStringLiteral("^preview-[0-9A-F]{8}$"));
    QStringList ids;
    for (const RecordedPreview& preview : std::as_const(previews_)) {
        const CustomEffect* effect = preview.choice.customEffect();
        QVERIFY(effect);
        QVERIFY2(previewId.match(effect->id).hasMatch(), qPrintable(effect->id));
        QCOMPARE(effect->source, script(QStringLiteral("Draft")));
        QCOMPARE(effect->name, QStringLiteral("Draft"));
        ids.append(effect->id);
    }
    QVERIFY(ids.at(0) != ids.at(1));
    // Previewing saves nothing.
    QCOMPARE(readText(pathOf(QStringLiteral("a"))), script(QStringLiteral("A")));
    QVERIFY(model->isModified());
}

void CustomEffectsModelTest::failingPreviewShowsTheRuntimeMessage() {
    auto model = makeModel();
    model->newEffect();
    model->runPreview();
    QCOMPARE(previews_.size(), 1);
    QSignalSpy error(model.get(), &CustomEffectsModel::errorChanged);
    previews_.constFirst().onFailure(QStringLiteral("draw failed: s.colour is undefined (line 7)"));
    QCOMPARE(model->error(), QStringLiteral("draw failed: s.colour is undefined (line 7)"));
    QCOMPARE(model->errorLine(), 7);
    QCOMPARE(model->status(), std::nullopt);
    QCOMPARE(error.count(), 1);

    // The next preview starts clean.
    model->runPreview();
    QCOMPARE(model->error(), std::nullopt);

    // A failure arriving after the window's model is gone is dropped.
    const CustomEffectsModel::FailureHandler late = previews_.last().onFailure;
    model.reset();
    late(QStringLiteral("The effect didn't start within 6 seconds."));
}

void CustomEffectsModelTest::errorLineComesFromTheMessage_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::newRow("draw failed") << QStringLiteral("draw failed: boom (line 4)") << 4;
    QTest::newRow("page error") << QStringLiteral("SyntaxError: Unexpected token '}' (line 31)") << 31;
    QTest::newRow("no line") << QStringLiteral("Script error.") << 0;
    QTest::newRow("line in the middle") << QStringLiteral("x (line 3) y") << 0;
    QTest::newRow("huge number") << QStringLiteral("x (line 99999999999999)") << 0;
}

void CustomEffectsModelTest::errorLineComesFromTheMessage() {
    QFETCH(QString, message);
    QFETCH(int, line);
    QCOMPARE(CustomEffectsModel::lineNamedBy(message), line);
}

void CustomEffectsModelTest::copyPromptPutsThePromptOnTheClipboard() {
    const auto model = makeModel();
    model->copyPrompt();
    QCOMPARE(services_->clipboardWrites.size(), 1);
    QCOMPARE(services_->clipboard, ClipboardItem::text(EffectExamples::aiPrompt()));
    QCOMPARE(model->status(),
             QStringLiteral("AI prompt copied. Paste it into ChatGPT or Claude, describe your "
                            "effect, then paste the code back here."));
}

QTEST_GUILESS_MAIN(CustomEffectsModelTest)
#include "tst_customeffectsmodel.moc"
