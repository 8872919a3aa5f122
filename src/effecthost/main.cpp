// wendrel-effect-host: the process that runs the script effects' pages for the tray program, so that the
// web engine never loads into the tray program itself. Started by the tray program (and by `wendrel
// preview` and `wendrel effect-check`) with its standard input and output as the channel; ends when
// its input ends.
#include "common/AppIdentity.h"
#include "effecthost/EffectHostChannel.h"
#include "effecthost/EffectOverlay.h"
#include "platform/linux/DisplayPlatform.h"
#include "platform/linux/FreedMemory.h"

#include <QApplication>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    // Standard output is the channel alone: whatever the libraries print goes to standard error, and the
    // web engine's own processes do not inherit the channel.
    const int channel = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (channel < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return 1;
    }
    ::fcntl(STDIN_FILENO, F_SETFD, FD_CLOEXEC);
    // A tray program gone away shows as a write that fails, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);

    DisplayPlatform::apply();
    // The overlay windows carry the tray program's X11 class and instance ("wendrel", "Wendrel"), so that
    // what the desktop matches on Wendrel's windows matches these too.
    qputenv("RESOURCE_NAME", "wendrel");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Wendrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wendrel"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(AppIdentity::version));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppIdentity::applicationId));
    QApplication::setQuitOnLastWindowClosed(false);
    // Each page's screen-sized images are megabytes per screen.
    FreedMemory::returnLargeBlocksWhenFreed();

    EffectOverlay overlay;
    EffectHostChannel host(STDIN_FILENO, channel, overlay);
    return application.exec();
}
