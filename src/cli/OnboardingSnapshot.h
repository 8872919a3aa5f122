#pragma once

#include "cli/UsageError.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// Pictures of the onboarding window's content for `wendrel snapshot onboarding STATE`: the calendar
// step, the calendar step after a refusal, and the accessibility step before and after it was allowed.
namespace OnboardingSnapshot {

QStringList states();
// Nothing when `state` is one of states().
std::optional<UsageError> checkState(const QString& state);
// The view at 520 × 560 points times `scale`; a null image with `error` set when it cannot be made.
QImage render(const QString& state, bool dark, double scale, QString* error);

} // namespace OnboardingSnapshot
