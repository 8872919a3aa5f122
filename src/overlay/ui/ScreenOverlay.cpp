#include "overlay/ui/ScreenOverlay.h"

#include "common/Settings.h"
#include "common/SystemServices.h"
#include "customeffects/ui/CustomEffectView.h"
#include "platform/linux/FreedMemory.h"
#include "platform/linux/X11Overlay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

constexpr Qt::WindowFlags overlayFlags = Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                                         Qt::WindowStaysOnTopHint;

// A view reports its failure from its own queued call, so it goes with the next turn of the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

// One screen's window: a built-in effect's window, or a script view that is its own window.
struct ScreenOverlay::ScreenWindow {
    QPointer<QScreen> screen;
    std::unique_ptr<OverlayEffectWindow> builtIn;
    std::unique_ptr<CustomEffectView, DeleteLater> custom;

    QWindow* window() const { return builtIn ? builtIn.get() : custom->windowHandle(); }
};

ScreenOverlay::ScreenOverlay(Settings& settings, SystemServices& services, const Clock& clock,
                             TimerSource& timers, CustomEffectStore& customEffects,
                             TranslucencyProbe translucencyAvailable)
    : AlertOverlay(clock, timers)
    , settings_(settings)
    , services_(services)
    , customEffects_(customEffects)
    , probe_(translucencyAvailable ? std::move(translucencyAvailable) : X11Overlay::translucencyAvailable) {
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenOverlay::screenRemoved);
    // Each alert's screen images, and the web engine's for script effects, are megabytes per screen.
    FreedMemory::returnLargeBlocksWhenFreed();
}

ScreenOverlay::~ScreenOverlay() {
    hide();
}

void ScreenOverlay::show(const EffectChoice& choice, const QColor& color, bool critical, Instant target,
                         double lead, double intensity, FailureHandler onCustomFailure) {
    const CustomEffectState state{critical, target, lead, color, intensity};
    if (!translucencyAvailable()) {
        showBuiltIn(AlertEffects::defaultEffect, state, OverlayEffectWindow::Surface::borderBand);
    } else if (const CustomEffect* effect = choice.customEffect()) {
        showCustom(*effect, state, std::move(onCustomFailure));
    } else {
        showBuiltIn(*choice.nativeEffect(), state, OverlayEffectWindow::Surface::translucent);
    }
}

void ScreenOverlay::show(AlertEffect effect, const QColor& color, bool critical, Instant target, double lead,
                         double intensity) {
    show(EffectChoice::native(effect), color, critical, target, lead, intensity);
}

void ScreenOverlay::preview(AlertEffect effect, std::function<void()> then) {
    AlertOverlay::preview(EffectChoice::native(effect), {}, std::move(then));
}

bool ScreenOverlay::translucencyAvailable() {
    const bool available = probe_();
    if (!available && !opaqueLogged_) {
        services_.log(QStringLiteral("Wendrel: no compositing manager is running, so alerts show as the edge "
                                     "glow along the screen edges instead of the chosen effect; the effect "
                                     "returns once a compositor runs."));
    }
    opaqueLogged_ = !available;
    return available;
}

void ScreenOverlay::hide() {
    ++generation_;
    custom_.reset();
    for (ScreenWindow& overlay : overlays_) {
        if (overlay.custom) {
            overlay.custom->stop();
        }
    }
    for (ScreenWindow& overlay : overlays_) {
        if (overlay.custom) {
            overlay.custom->hide();
        } else {
            overlay.builtIn->destroy();
        }
    }
    overlays_.clear();
}

void ScreenOverlay::showBuiltIn(AlertEffect effect, const CustomEffectState& state,
                                OverlayEffectWindow::Surface surface) {
    hide();
    AlertEffectAnimation animation;
    animation.effect = effect;
    animation.color = state.color;
    animation.critical = state.critical;
    animation.target = state.target;
    animation.lead = state.lead;
    animation.intensity = state.intensity;
    for (QScreen* screen : QGuiApplication::screens()) {
        auto window = std::make_unique<OverlayEffectWindow>(animation, surface);
        window->setFlags(overlayFlags);
        window->setScreen(screen);
        window->setGeometry(screen->geometry());
        if (surface == OverlayEffectWindow::Surface::borderBand) {
            window->setMask(OverlayEffectWindow::borderBand(screen->geometry().size()));
        }
        connect(screen, &QScreen::geometryChanged, window.get(),
                [w = window.get()](QRect geometry) { w->setGeometry(geometry); });
        X11Overlay::prepare(*window);
        window->installEventFilter(this);
        window->show();
        overlays_.push_back(ScreenWindow{screen, std::move(window), nullptr});
    }
}

QList<QScreen*> ScreenOverlay::customScreens() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty() || !settings_.customEffectsMainScreenOnly()) {
        return screens;
    }
    QScreen* main = QGuiApplication::primaryScreen();
    return {main != nullptr ? main : screens.constFirst()};
}

QList<QScreen*> ScreenOverlay::coveredScreens() const {
    QList<QScreen*> screens;
    for (const ScreenWindow& overlay : overlays_) {
        screens.append(overlay.screen.data());
    }
    return screens;
}

void ScreenOverlay::showCustom(const CustomEffect& effect, const CustomEffectState& state,
                               FailureHandler onFailure) {
    const QList<QScreen*> screens = customScreens();
    // The same script on the same screens keeps running: only the state its frames read changes.
    if (custom_ && custom_->id == effect.id && !overlays_.empty() && coveredScreens() == screens) {
        custom_->state = state;
        custom_->onFailure = std::move(onFailure);
        for (const ScreenWindow& overlay : overlays_) {
            overlay.custom->update(state);
        }
        return;
    }
    hide();
    if (screens.isEmpty()) {
        return;
    }
    custom_ = CustomShow{effect.id, effect.name, state, onFailure};
    for (QScreen* screen : screens) {
        auto handler = [self = QPointer<ScreenOverlay>(this), generation = generation_,
                        onFailure](const QString& message) {
            if (self) {
                self->customFailed(generation, message);
            } else if (onFailure) {
                onFailure(message);
            }
        };
        std::unique_ptr<CustomEffectView, DeleteLater> view(
            new CustomEffectView(effect, state, customEffects_, handler));
        view->setWindowFlags(overlayFlags);
        view->setAttribute(Qt::WA_ShowWithoutActivating);
        view->setGeometry(screen->geometry());
        view->winId();
        view->windowHandle()->setScreen(screen);
        connect(screen, &QScreen::geometryChanged, view.get(),
                [v = view.get()](QRect geometry) { v->setGeometry(geometry); });
        X11Overlay::prepare(*view->windowHandle());
        view->windowHandle()->installEventFilter(this);
        view->show();
        overlays_.push_back(ScreenWindow{screen, nullptr, std::move(view)});
    }
}

void ScreenOverlay::customFailed(quint64 generation, const QString& message) {
    if (generation != generation_ || !custom_) {
        // A view of a show that has already fallen back, or ended.
        return;
    }
    const CustomShow failed = *custom_;
    services_.log(QStringLiteral("Wendrel: custom effect '%1' failed: %2").arg(failed.name, message));
    // The edge glow on every screen, even where the script covered only the main one.
    const CustomEffectState& state = failed.state;
    show(EffectChoice::native(AlertEffects::defaultEffect), state.color, state.critical, state.target,
         state.lead, state.intensity);
    if (failed.onFailure) {
        failed.onFailure(message);
    }
}

bool ScreenOverlay::eventFilter(QObject* watched, QEvent* event) {
    // By the time a window is exposed the window manager has framed it.
    if (event->type() == QEvent::Expose) {
        if (auto* window = qobject_cast<QWindow*>(watched); window != nullptr && window->isExposed()) {
            X11Overlay::passInputThroughFrame(*window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenOverlay::screenRemoved(QScreen* screen) {
    for (ScreenWindow& overlay : overlays_) {
        if (overlay.screen == screen && overlay.custom) {
            overlay.custom->stop();
            overlay.custom->hide();
        }
    }
    std::erase_if(overlays_, [screen](const ScreenWindow& overlay) { return overlay.screen == screen; });
}

QList<QWindow*> ScreenOverlay::windows() const {
    QList<QWindow*> list;
    for (const ScreenWindow& overlay : overlays_) {
        list.append(overlay.window());
    }
    return list;
}

QList<CustomEffectView*> ScreenOverlay::customViews() const {
    QList<CustomEffectView*> list;
    for (const ScreenWindow& overlay : overlays_) {
        if (overlay.custom) {
            list.append(overlay.custom.get());
        }
    }
    return list;
}
