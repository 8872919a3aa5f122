#pragma once

#include "presence/PresenceBackend.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// An element of a scripted desktop. Tests build trees of these and change them between probes.
class FakeElement final : public PresenceElement {
public:
    std::optional<QString> titleText;
    std::optional<QString> identifierText;
    std::optional<QString> descriptionText;
    std::optional<QString> valueText;
    std::optional<QSizeF> elementSize;
    std::vector<std::shared_ptr<FakeElement>> elementChildren;
    // Runs on every press; by default a press only counts.
    std::function<void()> onPress;
    int presses = 0;

    static std::shared_ptr<FakeElement> titled(const QString& title) {
        auto element = std::make_shared<FakeElement>();
        element->titleText = title;
        return element;
    }
    static std::shared_ptr<FakeElement> identified(const QString& identifier) {
        auto element = std::make_shared<FakeElement>();
        element->identifierText = identifier;
        return element;
    }
    std::shared_ptr<FakeElement> add(std::shared_ptr<FakeElement> child) {
        elementChildren.push_back(child);
        return child;
    }

    std::optional<QString> title() const override { return titleText; }
    std::optional<QString> identifier() const override { return identifierText; }
    std::optional<QString> description() const override { return descriptionText; }
    std::optional<QString> value() const override { return valueText; }
    std::optional<QSizeF> size() const override { return elementSize; }
    std::vector<PresenceElementPtr> children() const override {
        return {elementChildren.begin(), elementChildren.end()};
    }
    bool press() override {
        ++presses;
        if (onPress) {
            onPress();
        }
        return true;
    }
};

// A scripted desktop: running applications with their windows and menu bars, the screens, the
// permission and the microphone. Counts the questions the probe asks.
class FakePresenceBackend final : public PresenceBackend {
public:
    struct App {
        RunningApp app;
        std::vector<std::shared_ptr<FakeElement>> windows;
        std::shared_ptr<FakeElement> menuBar;
    };

    std::vector<App> apps;
    std::vector<QSizeF> screens{QSizeF(1920, 1080)};
    bool trusted = true;
    bool readable = true;
    bool microphone = false;

    int runningAppsQueries = 0;
    int trustQueries = 0;
    int microphoneQueries = 0;
    int accessRequests = 0;

    App& addApp(const QString& name, std::initializer_list<std::shared_ptr<FakeElement>> windows = {}) {
        apps.push_back(App{RunningApp{name, {static_cast<qint64>(1000 + apps.size())}}, windows, nullptr});
        return apps.back();
    }
    App* app(const QString& name) {
        for (App& candidate : apps) {
            if (candidate.app.name == name) {
                return &candidate;
            }
        }
        return nullptr;
    }
    void removeApp(const QString& name) {
        std::erase_if(apps, [&](const App& candidate) { return candidate.app.name == name; });
    }

    std::vector<RunningApp> runningApps(const QStringList& names) override {
        ++runningAppsQueries;
        std::vector<RunningApp> result;
        for (const QString& name : names) {
            for (const App& candidate : apps) {
                if (candidate.app.name == name) {
                    result.push_back(candidate.app);
                }
            }
        }
        return result;
    }
    std::vector<PresenceElementPtr> windows(const RunningApp& running) override {
        for (const App& candidate : apps) {
            if (candidate.app == running) {
                return {candidate.windows.begin(), candidate.windows.end()};
            }
        }
        return {};
    }
    PresenceElementPtr menuBar(const RunningApp& running) override {
        for (const App& candidate : apps) {
            if (candidate.app == running) {
                return candidate.menuBar;
            }
        }
        return nullptr;
    }
    std::vector<QSizeF> screenSizes() override { return screens; }
    bool isTrusted() override {
        ++trustQueries;
        return trusted;
    }
    bool windowsReadable() override { return readable; }
    void requestAccess() override { ++accessRequests; }
    bool isMicrophoneInUse() override {
        ++microphoneQueries;
        return microphone;
    }
};
