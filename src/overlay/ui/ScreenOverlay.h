#pragma once

#include "customeffects/CustomEffectState.h"
#include "overlay/AlertOverlay.h"
#include "overlay/ui/EffectHostProcess.h"
#include "overlay/ui/OverlayEffectWindow.h"
#include "platform/linux/X11KeepOnTop.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CustomEffectStore;
class QScreen;
class QWindow;
class Settings;
class SystemServices;

// The alert overlay on the real screens: one borderless, translucent, click-through window per screen
// that stays above the user's windows and never takes focus. A built-in effect is drawn by an
// OverlayEffectWindow on every screen; a script effect runs in the effects process (EffectHostProcess),
// whose overlay windows cover every screen or only the main one as the settings say. A failing script,
// or an effects process that hangs or ends, is replaced on the spot by the edge glow on every screen, so
// that an alert is never lost to a broken script; why it failed is kept in the effects store the
// overlay was given.
//
// Without a compositing manager a translucent window would be an opaque sheet over the user's work, so
// every effect then shows as the edge glow in a band along the screen edges; the chosen effect returns
// at the first show after a compositor has started. Where the desktop sends clicks to a window whatever
// its input region (X11 windows on Wayland compositors, through XWayland), no window may cover the middle
// of a screen: every effect then shows as the edge glow in four strips along the screen edges.
//
// An alert's screen-sized images go back to the system as soon as they are freed, for the whole process
// from the first overlay on (FreedMemory), so that a day of alerts leaves the program no larger.
class ScreenOverlay final : public QObject, public AlertOverlay {
    Q_OBJECT
public:
    // Whether translucent windows show what lies below them.
    using TranslucencyProbe = std::function<bool()>;
    // Whether a click on a window's part that its input region leaves out reaches the window below.
    using InputProbe = std::function<bool()>;

    // The probes default to asking the X server for a compositing manager and whether it is XWayland. The
    // references must outlive the overlay.
    ScreenOverlay(Settings& settings, SystemServices& services, const Clock& clock, TimerSource& timers,
                  CustomEffectStore& customEffects, TranslucencyProbe translucencyAvailable = {},
                  InputProbe inputPassesThrough = {});
    ~ScreenOverlay() override;

    void show(const EffectChoice& choice, const QColor& color, bool critical, Instant target, double lead,
              double intensity = 1.0, FailureHandler onCustomFailure = {}) override;
    // A built-in effect, with no failure to report.
    void show(AlertEffect effect, const QColor& color, bool critical, Instant target, double lead,
              double intensity = 1.0);
    void hide() override;

    using AlertOverlay::preview;
    void preview(AlertEffect effect, std::function<void()> then);

    // This program's windows on screen, in the order of their screens; empty while nothing or a script
    // shows.
    QList<QWindow*> windows() const;
    // The screens a script covers, in order; empty while a built-in effect or nothing shows.
    QList<QScreen*> scriptScreens() const;
    // The process that runs the scripts.
    const EffectHostProcess& scriptHost() const { return host_; }

private:
    struct ScreenWindow;
    // What the running script effect was last shown with, for its fallback and for reuse.
    struct CustomShow {
        QString id;
        QString name;
        CustomEffectState state;
        FailureHandler onFailure;
        QList<QPointer<QScreen>> screens;
    };

    struct BuiltInShow {
        AlertEffect effect;
        CustomEffectState state;
        OverlayEffectWindow::Surface surface;
    };

    void showBuiltIn(AlertEffect effect, const CustomEffectState& state,
                     OverlayEffectWindow::Surface surface);
    void showCustom(const CustomEffect& effect, const CustomEffectState& state, FailureHandler onFailure);
    bool translucencyAvailable();
    // The screens a script effect covers now.
    QList<QScreen*> customScreens() const;
    QList<QScreen*> coveredScreens() const;
    void customFailed(const QString& message);
    bool inputPassesThrough();
    std::unique_ptr<OverlayEffectWindow> makeWindow(QScreen* screen, QRect part,
                                                    const AlertEffectAnimation& animation,
                                                    OverlayEffectWindow::Surface surface);
    void addBuiltInWindow(QScreen* screen, const AlertEffectAnimation& animation,
                          OverlayEffectWindow::Surface surface);
    void screenAdded(QScreen* screen);
    void screenRemoved(QScreen* screen);

    Settings& settings_;
    SystemServices& services_;
    CustomEffectStore& customEffects_;
    TranslucencyProbe probe_;
    InputProbe inputProbe_;
    bool stripsLogged_ = false;
    std::vector<ScreenWindow> overlays_;
    X11KeepOnTop keepOnTop_;
    std::optional<CustomShow> custom_;
    EffectHostProcess host_;
    // A built-in effect waiting for the script's windows to leave the screens.
    std::optional<BuiltInShow> waiting_;
    bool opaqueLogged_ = false;
};
