#pragma once

#include <memory>

class TrayController;
class Application;
class OnboardingWindow;

// The onboarding window of the tray program: its model asks the controller for calendar access and
// finishes through it, offers the calendars vdirsyncer and khal keep, adds a calendar file through a
// file dialog, and opens the desktop's settings pages.
namespace DesktopOnboarding {

std::unique_ptr<OnboardingWindow> make(Application& app, TrayController& delegate);

} // namespace DesktopOnboarding
