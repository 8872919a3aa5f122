#pragma once

#include <QUrl>

// The onboarding window's QML module.
namespace OnboardingViews {

// The view of the whole window, 520 × 560 points; its one required property is `model`.
QUrl viewSource();

} // namespace OnboardingViews
