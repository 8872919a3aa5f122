#include "app/DesktopOnboarding.h"

#include "app/Application.h"
#include "app/CalendarChooser.h"
#include "app/TrayController.h"
#include "calendar/ics/SyncedCalendarFolders.h"
#include "calendar/thunderbird/ThunderbirdCalendarReader.h"
#include "common/Settings.h"
#include "common/SystemServices.h"
#include "onboarding/ui/OnboardingWindowController.h"
#include "platform/linux/DesktopSettingsPages.h"

#include <QPointer>

namespace DesktopOnboarding {

std::unique_ptr<OnboardingWindow> make(Application& app, TrayController& delegate) {
    const QPointer<TrayController> controller(&delegate);
    auto makeModel = [&app, controller](OnboardingModel::Step step) {
        OnboardingCallbacks callbacks{
            .requestCalendar =
                [controller](std::function<void(bool)> completion) {
                    if (controller) {
                        controller->requestCalendar(std::move(completion));
                    }
                },
            .finish =
                [controller] {
                    if (controller) {
                        controller->finishOnboarding();
                    }
                },
            .addCalendar = [&app] { CalendarChooser::addFileTo(app.settings()); },
            .open =
                [&app](OnboardingModel::Page page) {
                    DesktopSettingsPages pages([&app](const QString& line) { app.services().log(line); });
                    switch (page) {
                    case OnboardingModel::Page::onlineAccounts:
                        pages.openOnlineAccounts();
                        break;
                    case OnboardingModel::Page::calendarApp:
                        pages.openCalendarApp();
                        break;
                    case OnboardingModel::Page::accessibilitySettings:
                        pages.openAccessibilitySettings();
                        break;
                    }
                },
            .findCalendars =
                [&app] {
                    return SyncedCalendarFolders::unlisted(
                        SyncedCalendarFolders::find(SyncedCalendarFolders::fromEnvironment()),
                        app.settings().calendarSources());
                },
            .findThunderbirdCalendars =
                [] {
                    return ThunderbirdCalendarReader::calendarNames(
                        ThunderbirdProfiles::homeFromEnvironment());
                },
        };
        return std::make_unique<OnboardingModel>(step, std::move(callbacks), app.presenceBackend(),
                                                 app.timers(), app.settings());
    };
    return std::make_unique<OnboardingWindowController>(std::move(makeModel));
}

} // namespace DesktopOnboarding
