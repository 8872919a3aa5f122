// Time of a frame of every built-in effect, in warning from progress 0.5 and in critical, at 1920x1080
// and 3840x2160, next to the time of filling the same canvas once with a translucent colour: the floor,
// since every frame must at least touch its pixels. Goal: every effect within 6 times the fill, most
// within 3 times, on one core (run it under "taskset -c 0"; Qt's raster engine hands large fills to a
// thread pool otherwise).
#include "alerts/AlertEffect.h"
#include "alerts/EffectDrawing.h"
#include "alerts/raster/RasterCaches.h"
#include "common/Colors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Frame times in milliseconds over one second of animation: the average frame and the slowest one.
struct FrameTimes {
    double average = 0;
    double slowest = 0;
};

// Times `work` drawing 60 consecutive frames (its second argument numbers them), in rounds until a
// second has passed (at least 3, at most 50 rounds). Each frame counts with its fastest round, which is
// the least disturbed by other processes on a shared machine. The canvas is cleared before every frame,
// outside the timing, as the view clears it before each frame.
FrameTimes timeFrames(QImage& canvas, const std::function<void(QPainter&, int)>& work) {
    constexpr int frames = 60;
    std::vector<double> fastest(frames, std::numeric_limits<double>::infinity());
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
    for (int round = 0; round < 3 || (Clock::now() < deadline && round < 50); ++round) {
        for (int frame = 0; frame < frames; ++frame) {
            canvas.fill(Qt::transparent);
            const auto start = Clock::now();
            {
                QPainter painter(&canvas);
                work(painter, frame);
            }
            const double time = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            fastest[static_cast<std::size_t>(frame)] =
                std::min(fastest[static_cast<std::size_t>(frame)], time);
        }
    }
    FrameTimes times;
    for (const double time : fastest) {
        times.average += time / frames;
        times.slowest = std::max(times.slowest, time);
    }
    return times;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const double t = 800000000.123;
    // "bench_effectdrawing EFFECT [critical] [4k]" draws one effect for three seconds, for a profiler.
    if (argc > 1) {
        const auto effect = AlertEffects::fromId(QString::fromLocal8Bit(argv[1]));
        const QStringList options = application.arguments().mid(2);
        const bool critical = options.contains(QStringLiteral("critical"));
        const QSize size = options.contains(QStringLiteral("4k")) ? QSize(3840, 2160) : QSize(1920, 1080);
        if (!effect) {
            std::fprintf(stderr, "unknown effect\n");
            return 2;
        }
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        RasterCaches caches;
        const auto end = Clock::now() + std::chrono::seconds(3);
        int frames = 0;
        for (; Clock::now() < end; ++frames) {
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            const EffectDrawing drawing{&painter,
                                        QSizeF(size),
                                        t + frames / 60.0,
                                        critical ? 1.0 : 0.5 + frames / (60.0 * 120.0),
                                        critical,
                                        SystemColors::orange(),
                                        1.0,
                                        &caches};
            drawing.draw(*effect);
        }
        std::printf("%d frames\n", frames);
        return 0;
    }
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        // What one screen's view keeps between its frames.
        RasterCaches caches;
        const double fill = timeFrames(canvas, [&](QPainter& painter, int) {
                                painter.fillRect(QRect(QPoint(0, 0), size),
                                                 EffectDrawing::colorAt(SystemColors::orange(), 0.28));
                            }).average;
        std::printf("\n%dx%d: translucent fill %.2f ms\n", size.width(), size.height(), fill);
        std::printf("%-16s %11s %8s %8s %12s %8s %8s\n", "effect", "warning ms", "x fill", "slowest",
                    "critical ms", "x fill", "slowest");
        for (const AlertEffect effect : AlertEffects::concrete()) {
            FrameTimes times[2];
            for (const bool critical : {false, true}) {
                // Consecutive frames at 60 Hz; in warning the progress moves as over a two-minute lead.
                times[critical ? 1 : 0] = timeFrames(canvas, [&](QPainter& painter, int frame) {
                    const EffectDrawing drawing{&painter,
                                                QSizeF(size),
                                                t + frame / 60.0,
                                                critical ? 1.0 : 0.5 + frame / (60.0 * 120.0),
                                                critical,
                                                critical ? SystemColors::red() : SystemColors::orange(),
                                                1.0,
                                                &caches};
                    drawing.draw(effect);
                });
            }
            const auto mark = [fill](double time) {
                return time > 6 * fill ? " !" : time > 3 * fill ? " ~" : "  ";
            };
            std::printf("%-16s %11.2f %6.1f%s %8.1f %12.2f %6.1f%s %8.1f\n",
                        qPrintable(AlertEffects::id(effect)), times[0].average, times[0].average / fill,
                        mark(times[0].average), times[0].slowest / fill, times[1].average,
                        times[1].average / fill, mark(times[1].average), times[1].slowest / fill);
        }
    }
    std::printf("\nAverage frame of one second of animation (and its slowest frame) against the fill;\n"
                "~ over 3 times the fill, ! over 6 times\n");
    return 0;
}
