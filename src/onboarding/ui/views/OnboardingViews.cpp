#include "onboarding/ui/views/OnboardingViews.h"

#include "ui/QmlEngineSetup.h"

namespace OnboardingViews {

QUrl viewSource() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Onboarding/OnboardingView.qml"));
}

} // namespace OnboardingViews
