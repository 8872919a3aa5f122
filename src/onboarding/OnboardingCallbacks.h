#pragma once

#include <QStringList>
#include <functional>

// The desktop's pages the onboarding window's buttons open.
enum class OnboardingPage { onlineAccounts, calendarApp, accessibilitySettings };

// What the onboarding window asks of the controller and the desktop. The window never reaches outside
// itself: asking for calendar access, finishing and opening the desktop's pages come back through these.
struct OnboardingCallbacks {
    // Asks for calendar access; the completion receives the answer on this thread.
    std::function<void(std::function<void(bool granted)>)> requestCalendar;
    // Stores that the first run is done, closes the window and ticks.
    std::function<void()> finish;
    // Lets the user add a calendar file, folder or link ("Add calendar…").
    std::function<void()> addCalendar;
    std::function<void(OnboardingPage)> open;
    // Calendars kept by synchronisation programs that the calendar sources do not list yet.
    std::function<QStringList()> findCalendars;
    // Thunderbird's calendars found in its profiles, by name and profile.
    std::function<QStringList()> findThunderbirdCalendars;
};
