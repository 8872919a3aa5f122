// The real cost of the overlay on one 1920x1080 screen of an X server, per built-in effect:
//  - frame: drawing one frame into the window's backing store and handing it to the X server (MIT-SHM
//    where the server has it), timed until the server has taken it (a round trip after each frame);
//    frames back to back, the median of 120;
//  - paced: the overlay window as it runs, for one second at the screen's refresh rate: the frames it
//    painted and the processor time the program used, as a share of one core.
// Run it on an X server: tests/support/with-xvfb build/release/bench/bench_overlayframe, with a
// compositing manager (xcompmgr &) or without one; the no-compositor row is the edge glow in the border
// band that the overlay shows then.
#include "alerts/AlertEffect.h"
#include "alerts/ui/AlertEffectView.h"
#include "common/Clock.h"
#include "common/Colors.h"
#include "overlay/ui/OverlayEffectWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>
#include <xcb/xcb.h>

namespace {

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Returns once the X server has handled everything sent so far.
void serverRoundTrip() {
    xcb_connection_t* xcb = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

AlertEffectAnimation animationOf(AlertEffect effect) {
    AlertEffectAnimation animation;
    animation.effect = effect;
    animation.color = SystemColors::orange();
    animation.target = SystemClock().now() + 60; // progress 0.5 of a two-minute warning
    animation.lead = 120;
    return animation;
}

void place(QWindow& window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    window.setScreen(screen);
    window.setGeometry(screen->geometry());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        std::fprintf(stderr, "bench_overlayframe: the window was not shown\n");
    }
}

// Milliseconds per frame drawn and delivered back to back.
double frameMilliseconds(AlertEffect effect) {
    AlertEffectView view(animationOf(effect));
    place(view);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int frame = 0; frame < 130; ++frame) {
        timer.start();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&view, &request);
        serverRoundTrip();
        if (frame >= 10) {
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

struct Paced {
    int frames = 0;
    double cpuShare = 0; // of one core
};

// One second of the overlay window running at the screen's refresh.
Paced paced(AlertEffect effect, OverlayEffectWindow::Surface surface) {
    OverlayEffectWindow window(animationOf(effect), surface);
    if (surface == OverlayEffectWindow::Surface::borderBand) {
        window.setMask(OverlayEffectWindow::borderBand(QGuiApplication::primaryScreen()->size()));
    }
    place(window);
    QTest::qWait(200);
    Paced result;
    QObject::connect(&window, &AlertEffectView::frameDrawn, [&result] { ++result.frames; });
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(1000);
    serverRoundTrip();
    result.cpuShare = (processCpuSeconds() - cpuBefore) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_overlayframe: needs an X server (set DISPLAY)\n");
        return 1;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::printf("Overlay frames on %dx%d at %.0f Hz\n\n", screen->size().width(), screen->size().height(),
                screen->refreshRate());
    std::printf("%-26s %14s %14s %12s\n", "effect", "frame (ms)", "paced frames/s", "paced CPU");
    const auto row = [](const QString& name, const QString& frame, const Paced& run) {
        std::printf("%-26s %14s %14d %11.0f%%\n", qPrintable(name), qPrintable(frame), run.frames,
                    run.cpuShare * 100);
        std::fflush(stdout);
    };
    for (const AlertEffect effect : AlertEffects::concrete()) {
        row(AlertEffects::id(effect), QString::number(frameMilliseconds(effect), 'f', 2),
            paced(effect, OverlayEffectWindow::Surface::translucent));
    }
    // Its frames are paced by the window itself and cannot be driven back to back.
    row(QStringLiteral("edgeGlow in border band"), QStringLiteral("-"),
        paced(AlertEffect::edgeGlow, OverlayEffectWindow::Surface::borderBand));
    return 0;
}
