#pragma once

#include <QUrl>

class QQmlEngine;

// The onboarding window's QML module.
namespace OnboardingViews {

// Makes Wendrel.Onboarding and the Wendrel.Ui foundation importable in `engine`.
void setUpEngine(QQmlEngine& engine);
// The view of the whole window, 520 × 560 points; its one required property is `model`.
QUrl viewSource();

} // namespace OnboardingViews
