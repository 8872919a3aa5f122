#pragma once

#include "platform/linux/AtspiDesktop.h"
#include "platform/linux/X11WindowList.h"
#include "presence/PresenceBackend.h"

// The presence backend of a Linux desktop: processes from /proc, windows from the X server, element
// trees and the permission from AT-SPI, the microphone from the PulseAudio server.
class LinuxPresenceBackend final : public PresenceBackend {
    Q_OBJECT
public:
    explicit LinuxPresenceBackend(QObject* parent = nullptr);

    std::vector<RunningApp> runningApps(const QStringList& names) override;
    std::vector<PresenceElementPtr> windows(const RunningApp& app) override;
    PresenceElementPtr menuBar(const RunningApp& app) override;
    std::vector<QSizeF> screenSizes() override;
    bool isTrusted() override;
    bool windowsReadable() override;
    void requestAccess() override;
    bool isMicrophoneInUse() override;

    // How deep below an application's windows its menu bar is looked for.
    static constexpr int menuBarSearchDepth = 3;

private:
    X11WindowList x11_;
    AtspiDesktop atspi_;
};
