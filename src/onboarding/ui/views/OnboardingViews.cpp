#include "onboarding/ui/views/OnboardingViews.h"

#include "ui/QmlEngineSetup.h"

// Generated with the module's type registrations; the module is linked statically without a plugin.
void qml_register_types_Wendrel_Onboarding();

namespace OnboardingViews {

void setUpEngine(QQmlEngine& engine) {
    static const bool registered = [] {
        qml_register_types_Wendrel_Onboarding();
        return true;
    }();
    Q_UNUSED(registered);
    setUpQmlEngine(engine);
}

QUrl viewSource() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Wendrel/Onboarding/OnboardingView.qml"));
}

} // namespace OnboardingViews
