#include "customeffects/ui/CustomEffectsWindowController.h"

#include "customeffects/ui/editor/EffectsEditorQml.h"
#include "ui/QmlEngineSetup.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace {

QString windowTitle(bool modified) {
    return modified ? QStringLiteral("Custom effects •") : QStringLiteral("Custom effects");
}

} // namespace

CustomEffectsWindowController::CustomEffectsWindowController(CustomEffectStore& store, Settings& settings,
                                                             SystemServices& services, QObject* parent)
    : QObject(parent)
    , store_(store)
    , settings_(settings)
    , services_(services) {}

CustomEffectsWindowController::~CustomEffectsWindowController() {
    // The view and its items go before the engine and the model they use.
    window_.reset();
    engine_.reset();
}

void CustomEffectsWindowController::show(CustomEffectsModel::Preview preview) {
    if (!window_) {
        create(std::move(preview));
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void CustomEffectsWindowController::create(CustomEffectsModel::Preview preview) {
    model_ = std::make_unique<CustomEffectsModel>(store_, settings_, services_, std::move(preview));
    engine_ = std::make_unique<QQmlEngine>();
    setUpQmlEngine(*engine_);

    window_ = std::make_unique<QQuickView>(engine_.get(), nullptr);
    window_->setResizeMode(QQuickView::SizeRootObjectToView);
    window_->setInitialProperties({{QStringLiteral("editor"), QVariant::fromValue<QObject*>(model_.get())}});
    window_->setSource(EffectsEditorQml::viewSource());
    if (window_->status() == QQuickView::Error) {
        for (const QQmlError& error : window_->errors()) {
            qWarning("Custom effects window: %s", qPrintable(error.toString()));
        }
    }
    window_->setTitle(windowTitle(model_->isModified()));
    connect(model_.get(), &CustomEffectsModel::modifiedChanged, window_.get(),
            [this] { window_->setTitle(windowTitle(model_->isModified())); });
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            emit closed();
        }
    });
    window_->setMinimumSize(QSize(minimumWidth, minimumHeight));
    window_->resize(width, height);
    if (const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), QSize(width, height));
        frame.moveCenter(screen->availableGeometry().center());
        window_->setPosition(frame.topLeft());
    }
}
