#pragma once

// The first-run window, started at the step that still needs the user.
class OnboardingWindow {
public:
    enum class Step { calendar, accessibility };

    virtual ~OnboardingWindow() = default;
    virtual void show(Step step) = 0;
    virtual void close() = 0;
};
