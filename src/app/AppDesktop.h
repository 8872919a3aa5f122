#pragma once

#include "notifications/AlertNotifier.h"
#include "notifications/AlertNotifierCallbacks.h"
#include "onboarding/OnboardingWindow.h"
#include "panel/Panel.h"
#include "tray/TrayIcon.h"

#include <functional>
#include <memory>

class AlertOverlay;
struct EffectChoice;
class PanelModel;
struct PanelCallbacks;

// What the controller shows things on, made when it needs them: the tray icon (whose click toggles the
// panel), the panel window with its content, the screen overlay and the onboarding window; and the
// program-wide actions it cannot take itself. The tray program gives the desktop's; tests and
// `wendrel simulate` give recording doubles.
struct AppDesktop {
    std::function<std::unique_ptr<TrayIcon>(std::function<void()> onClick)> trayIcon;
    std::function<std::unique_ptr<Panel>(PanelModel& model, const PanelCallbacks& callbacks)> panel;
    std::function<std::unique_ptr<AlertOverlay>()> overlay;
    std::function<std::unique_ptr<OnboardingWindow>()> onboarding;
    // The alerts as desktop notifications too, where the tray icon and its panel may not show; unset or
    // null: none.
    std::function<std::unique_ptr<AlertNotifier>(AlertNotifierCallbacks callbacks)> alertNotifier;
    // Calls `woke` whenever the computer wakes, the screens wake or the screen is unlocked.
    std::function<void(std::function<void()> woke)> subscribeToWake;
    // Shows the custom effects window; it previews through the given function.
    std::function<void(
        std::function<void(const EffectChoice&, std::function<void(const QString&)> onFailure)> preview)>
        openCustomEffects;
    std::function<void()> quit;
};
