#include "overlay/ui/ScreenOverlay.h"

#include "common/Settings.h"
#include "common/SystemServices.h"
#include "customeffects/CustomEffectStore.h"
#include "platform/linux/FreedMemory.h"
#include "platform/linux/X11KeepOnTop.h"
#include "platform/linux/X11Overlay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

// One screen's built-in effect.
struct ScreenOverlay::ScreenWindow {
    QPointer<QScreen> screen;
    // The built-in effect's window; where the desktop needs the edge strips, the top one.
    std::unique_ptr<OverlayEffectWindow> builtIn;
    // The other three edge strips.
    std::vector<std::unique_ptr<OverlayEffectWindow>> strips;

    QWindow* window() const { return builtIn.get(); }
    QList<QWindow*> windows() const {
        QList<QWindow*> list{window()};
        for (const auto& strip : strips) {
            list.append(strip.get());
        }
        return list;
    }
};

ScreenOverlay::ScreenOverlay(Settings& settings, SystemServices& services, const Clock& clock,
                             TimerSource& timers, CustomEffectStore& customEffects,
                             TranslucencyProbe translucencyAvailable, InputProbe inputPassesThrough)
    : AlertOverlay(clock, timers)
    , settings_(settings)
    , services_(services)
    , customEffects_(customEffects)
    , probe_(translucencyAvailable ? std::move(translucencyAvailable) : X11Overlay::translucencyAvailable)
    , inputProbe_(inputPassesThrough ? std::move(inputPassesThrough) : X11Overlay::inputPassesThroughShapes) {
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenOverlay::screenRemoved);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenOverlay::screenAdded);
    connect(&host_, &EffectHostProcess::ready, this, [this] {
        if (custom_) {
            customEffects_.clearLastError(custom_->id);
        }
    });
    connect(&host_, &EffectHostProcess::failed, this, &ScreenOverlay::customFailed);
    connect(&host_, &EffectHostProcess::windowsGone, this, [this] {
        if (waiting_) {
            const BuiltInShow shown = *waiting_;
            waiting_.reset();
            showBuiltIn(shown.effect, shown.state, shown.surface);
        }
    });
    // Each alert's screen images are megabytes per screen.
    FreedMemory::returnLargeBlocksWhenFreed();
}

ScreenOverlay::~ScreenOverlay() {
    hide();
}

void ScreenOverlay::show(const EffectChoice& choice, const QColor& color, bool critical, Instant target,
                         double lead, double intensity, FailureHandler onCustomFailure) {
    const CustomEffectState state{critical, target, lead, color, intensity};
    if (!inputPassesThrough()) {
        showBuiltIn(AlertEffects::defaultEffect, state,
                    translucencyAvailable() ? OverlayEffectWindow::Surface::edgeStrips
                                            : OverlayEffectWindow::Surface::opaqueEdgeStrips);
    } else if (!translucencyAvailable()) {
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

bool ScreenOverlay::inputPassesThrough() {
    if (inputProbe_()) {
        return true;
    }
    if (!stripsLogged_) {
        services_.log(QStringLiteral(
            "Wendrel: this desktop does not let clicks through a window over the whole screen, so alerts "
            "show as the edge glow in four windows along the screen edges instead of the chosen effect."));
        stripsLogged_ = true;
    }
    return false;
}

void ScreenOverlay::hide() {
    waiting_.reset();
    if (custom_) {
        custom_.reset();
        host_.hide();
    }
    for (ScreenWindow& overlay : overlays_) {
        for (QWindow* window : overlay.windows()) {
            keepOnTop_.remove(*window);
        }
        overlay.builtIn->destroy();
        for (const auto& strip : overlay.strips) {
            strip->destroy();
        }
    }
    overlays_.clear();
}

void ScreenOverlay::showBuiltIn(AlertEffect effect, const CustomEffectState& state,
                                OverlayEffectWindow::Surface surface) {
    AlertEffectAnimation animation;
    animation.effect = effect;
    animation.color = state.color;
    animation.critical = state.critical;
    animation.target = state.target;
    animation.lead = state.lead;
    animation.intensity = state.intensity;
    // The same effect on the same screens: the windows stay, only what they draw changes, so that the
    // change from warning to critical neither flickers nor disturbs the desktop.
    const bool sameWindows =
        !overlays_.empty() && coveredScreens() == QGuiApplication::screens() &&
        std::all_of(overlays_.begin(), overlays_.end(), [&](const ScreenWindow& overlay) {
            return overlay.builtIn && overlay.builtIn->surface() == surface &&
                   overlay.builtIn->animation().effect == effect;
        });
    if (sameWindows) {
        for (const ScreenWindow& overlay : overlays_) {
            overlay.builtIn->setAnimation(animation);
            for (const auto& strip : overlay.strips) {
                strip->setAnimation(animation);
            }
        }
        return;
    }
    hide();
    // The old windows go before the new ones come: a script's are the effects process's.
    if (host_.hasWindowsUp()) {
        waiting_ = BuiltInShow{effect, state, surface};
        return;
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        addBuiltInWindow(screen, animation, surface);
    }
}

std::unique_ptr<OverlayEffectWindow> ScreenOverlay::makeWindow(QScreen* screen, QRect part,
                                                               const AlertEffectAnimation& animation,
                                                               OverlayEffectWindow::Surface surface) {
    auto window = std::make_unique<OverlayEffectWindow>(animation, surface);
    window->setFlags(X11Overlay::windowFlags);
    window->setScreen(screen);
    const QRect geometry = screen->geometry();
    if (part != geometry) {
        window->setCanvas(geometry.size(), part.topLeft() - geometry.topLeft());
    }
    window->setGeometry(part);
    if (surface != OverlayEffectWindow::Surface::translucent) {
        window->setMask(OverlayEffectWindow::borderBand(geometry.size())
                            .translated(geometry.topLeft() - part.topLeft())
                            .intersected(QRect(QPoint(0, 0), part.size())));
    }
    X11Overlay::prepare(*window);
    window->show();
    keepOnTop_.add(*window);
    return window;
}

void ScreenOverlay::addBuiltInWindow(QScreen* screen, const AlertEffectAnimation& animation,
                                     OverlayEffectWindow::Surface surface) {
    ScreenWindow overlay{screen, nullptr, {}};
    if (surface == OverlayEffectWindow::Surface::edgeStrips ||
        surface == OverlayEffectWindow::Surface::opaqueEdgeStrips) {
        const QList<QRect> parts = OverlayEffectWindow::edgeStrips(screen->geometry());
        overlay.builtIn = makeWindow(screen, parts.constFirst(), animation, surface);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            overlay.strips.push_back(makeWindow(screen, parts[i], animation, surface));
        }
    } else {
        overlay.builtIn = makeWindow(screen, screen->geometry(), animation, surface);
        connect(screen, &QScreen::geometryChanged, overlay.builtIn.get(),
                [w = overlay.builtIn.get()](QRect geometry) { w->setGeometry(geometry); });
    }
    overlays_.push_back(std::move(overlay));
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
    if (custom_ && custom_->id == effect.id && !custom_->screens.isEmpty() && scriptScreens() == screens) {
        custom_->state = state;
        custom_->onFailure = std::move(onFailure);
        host_.update(state);
        return;
    }
    const bool hadWindows = !overlays_.empty();
    hide();
    if (screens.isEmpty()) {
        return;
    }
    if (hadWindows) {
        // This program's windows leave the screens before the effects process puts up its own.
        X11Overlay::sync();
    }
    EffectHostMessages::Show request{effect, state, {}, {}};
    QList<QPointer<QScreen>> covered;
    for (QScreen* screen : screens) {
        request.screens.append(EffectHostMessages::ScreenPlace{screen->name(), screen->geometry()});
        covered.append(screen);
    }
    custom_ = CustomShow{effect.id, effect.name, state, std::move(onFailure), covered};
    host_.show(request);
}

void ScreenOverlay::customFailed(const QString& message) {
    if (!custom_) {
        return;
    }
    const CustomShow failed = *custom_;
    customEffects_.setLastError(failed.id, message);
    services_.log(QStringLiteral("Wendrel: custom effect '%1' failed: %2").arg(failed.name, message));
    // The edge glow on every screen, even where the script covered only the main one.
    const CustomEffectState& state = failed.state;
    show(EffectChoice::native(AlertEffects::defaultEffect), state.color, state.critical, state.target,
         state.lead, state.intensity);
    if (failed.onFailure) {
        failed.onFailure(message);
    }
}

void ScreenOverlay::screenAdded(QScreen* screen) {
    // A screen plugged in during a built-in effect gets its window; a script keeps the screens it
    // started on until the next show.
    if (overlays_.empty() || !overlays_.front().builtIn) {
        return;
    }
    const OverlayEffectWindow& shown = *overlays_.front().builtIn;
    const AlertEffectAnimation animation = shown.animation();
    addBuiltInWindow(screen, animation, shown.surface());
}

void ScreenOverlay::screenRemoved(QScreen* screen) {
    for (ScreenWindow& overlay : overlays_) {
        if (overlay.screen == screen) {
            for (QWindow* window : overlay.windows()) {
                keepOnTop_.remove(*window);
            }
        }
    }
    std::erase_if(overlays_, [screen](const ScreenWindow& overlay) { return overlay.screen == screen; });
    // The effects process takes its own window off that screen.
    if (custom_) {
        custom_->screens.removeAll(screen);
    }
}

QList<QWindow*> ScreenOverlay::windows() const {
    QList<QWindow*> list;
    for (const ScreenWindow& overlay : overlays_) {
        list.append(overlay.windows());
    }
    return list;
}

QList<QScreen*> ScreenOverlay::scriptScreens() const {
    QList<QScreen*> list;
    if (custom_) {
        for (const QPointer<QScreen>& screen : custom_->screens) {
            if (screen) {
                list.append(screen.data());
            }
        }
    }
    return list;
}
