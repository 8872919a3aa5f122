#pragma once

#include "calendar/Meeting.h"
#include "common/Instant.h"
#include "customeffects/EffectChoice.h"
#include "punctuality/ReportPeriod.h"

#include <functional>
#include <optional>

// What the panel content asks of the controller. The panel never changes state itself: every action of
// the user comes back through one of these.
struct PanelCallbacks {
    std::function<void(Instant until)> onSnooze;
    std::function<void(const Meeting& meeting)> onJoinedInPerson;
    std::function<void()> onNotJoining;
    std::function<void(const Meeting& meeting)> onJoin;
    std::function<void()> onQuit;
    std::function<void()> onResize;
    std::function<void()> onDismissReport;
    std::function<void(ReportPeriod period, std::optional<Instant> containing)> onShowReport;
    std::function<void()> onOpenCustomEffects;
    std::function<void(const EffectChoice& choice)> onPreviewEffect;
};
