#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Pictures of the onboarding window's content for `wendrel snapshot onboarding STATE`: the calendar
// step, the calendar step after a refusal, and the accessibility step before and after it was allowed.
namespace OnboardingSnapshot {

QStringList states();
// The view at 520 × 560 points times `scale`; a null image with `error` set when it cannot be made.
QImage render(const QString& state, bool dark, double scale, QString* error);

} // namespace OnboardingSnapshot
