#include "cli/EditorSnapshot.h"

#include "app/Application.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "common/Settings.h"
#include "common/SystemServices.h"
#include "customeffects/CustomEffectStore.h"
#include "customeffects/CustomEffectsModel.h"
#include "customeffects/ui/CustomEffectsWindowController.h"
#include "customeffects/ui/editor/EffectsEditorQml.h"
#include "ui/ViewSnapshot.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// The demo's failing edit: a misspelt state field in the hazard tape's stripes, and the message the
// runtime gives for it.
constexpr const char* demoCorrect = "ctx.fillStyle = s.color.rgba(0.9 * s.intensity);";
constexpr const char* demoMisspelt = "ctx.fillStyle = s.colour.rgba(0.9 * s.intensity);";

int lineOf(const QString& text, const QString& part) {
    const qsizetype at = text.indexOf(part);
    return at < 0 ? 0 : static_cast<int>(text.left(at).count(QLatin1Char('\n'))) + 1;
}

// The hazard tape open, edited so that its draw fails, as a preview of it reported.
void stageDemo(CustomEffectsModel& model) {
    model.select(QString::fromLatin1(CustomEffectStore::hazardTapeExampleId));
    const QString edited =
        QString(model.draft()).replace(QLatin1String(demoCorrect), QLatin1String(demoMisspelt));
    model.setDraft(edited);
    model.runPreview();
}

int renderModel(CustomEffectsModel& model, const EditorSnapshot::Options& options) {
    ViewSnapshot snapshot;
    EffectsEditorQml::setUp(snapshot.engine());
    SnapshotRequest request;
    request.source = EffectsEditorQml::viewSource();
    request.size = QSizeF(CustomEffectsWindowController::width, CustomEffectsWindowController::height);
    request.scale = options.scale;
    request.scheme = options.dark ? Theme::Scheme::Dark : Theme::Scheme::Light;
    request.properties = {{QStringLiteral("editor"), QVariant::fromValue<QObject*>(&model)}};
    const ViewSnapshot::Result result = snapshot.render(request);
    if (!result.error.isEmpty()) {
        Output::error(QStringLiteral("wendrel: ") + result.error);
        return CommandExit::failure;
    }
    return Output::png(result.image, options.out) ? CommandExit::ok : CommandExit::failure;
}

} // namespace

namespace EditorSnapshot {

int render(const Options& options) {
    if (!options.demo) {
        Application app(ApplicationParts::desktop());
        CustomEffectsModel model(app.customEffects(), app.settings(), app.services(), {});
        return renderModel(model, options);
    }
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        Output::error(QStringLiteral("wendrel: cannot make a folder for the demo: ") + folder.errorString());
        return CommandExit::failure;
    }
    Application app(ApplicationParts::demo(folder.path(), Instant()));
    app.customEffects().installExamplesIfNeeded(app.settings());
    CustomEffectsModel model(
        app.customEffects(), app.settings(), app.services(),
        [](const EffectChoice& choice, const CustomEffectsModel::FailureHandler& onFailure) {
            const QString source = choice.customEffect() ? choice.customEffect()->source : QString();
            onFailure(
                QStringLiteral("draw failed: Cannot read properties of undefined (reading 'rgba') (line %1)")
                    .arg(lineOf(source, QLatin1String(demoMisspelt))));
        });
    stageDemo(model);
    return renderModel(model, options);
}

} // namespace EditorSnapshot
