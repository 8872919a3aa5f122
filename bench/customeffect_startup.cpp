// How long a custom effect page takes from creating its view to "ready", and how much memory the first
// and a second effect page add to the process tree (this process and the web engine's helpers).
//
// Run it under a display with OpenGL for the 3D row, for example:
//   QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist tests/support/with-xvfb
//   build/release/bench/bench_customeffect_startup
#include "customeffects/CustomEffect.h"
#include "customeffects/ui/CustomEffectView.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString glow2D = QStringLiteral(R"js(Wendrel.register({ name: "Glow", draw(ctx, s) {
  const w = 6 + 18 * s.progress;
  ctx.strokeStyle = s.color.rgba(0.9 * s.intensity);
  ctx.lineWidth = w;
  ctx.strokeRect(w / 2, w / 2, s.width - w, s.height - w);
} });)js");

const QString cube3D = QStringLiteral(R"js(Wendrel.register({ name: "Cube", mode: "three", fps: 60,
  setup({ THREE }, s) {
    const scene = new THREE.Scene();
    const camera = new THREE.PerspectiveCamera(30, s.width / s.height, 0.1, 100);
    camera.position.z = 16;
    const cube = new THREE.Mesh(new THREE.BoxGeometry(2, 2, 2),
                                new THREE.MeshStandardMaterial({ color: s.color.css, metalness: 0.5 }));
    scene.add(cube, new THREE.AmbientLight(0xffffff, 0.4), new THREE.PointLight(0xffffff, 1));
    return { scene, camera, cube };
  },
  draw({ renderer }, s, { scene, camera, cube }) {
    cube.rotation.y += 2 * s.dt;
    renderer.render(scene, camera);
  } });)js");

CustomEffectState warningState() {
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    return CustomEffectState{false, now + 60.0, 120.0, QColor(255, 149, 0), 1.0};
}

// Proportional set size of a process and all its descendants, in MiB.
double processTreeMiB(const QString& pid) {
    double kib = 0.0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:")) {
                kib += line.mid(4).trimmed().split(' ').value(0).toDouble();
            }
        }
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray& child : children.readAll().split(' ')) {
                if (!child.trimmed().isEmpty()) {
                    kib += processTreeMiB(QString::fromLatin1(child.trimmed())) * 1024.0;
                }
            }
        }
    }
    return kib / 1024.0;
}

struct Started {
    std::unique_ptr<CustomEffectView> view;
    double seconds = -1.0; // to "ready"; negative when it failed or timed out
    QString failure;
};

Started start(const QString& id, const QString& source) {
    Started started;
    QElapsedTimer timer;
    timer.start();
    started.view = std::make_unique<CustomEffectView>(CustomEffect::fromSource(id, source), warningState(),
                                                      [&started](const QString& m) { started.failure = m; });
    started.view->resize(1280, 720);
    started.view->show();
    if (QTest::qWaitFor([&] { return started.view->isReady() || started.view->hasFailed(); }, 20000) &&
        started.view->isReady()) {
        started.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }
    return started;
}

void row(const char* what, const Started& started) {
    if (started.seconds < 0) {
        std::printf("| %-34s | %-22s |\n", what, qPrintable(QStringLiteral("failed: ") + started.failure));
    } else {
        std::printf("| %-34s | %18.0f ms |\n", what, started.seconds * 1000.0);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QString self = QString::number(QCoreApplication::applicationPid());
    const double before = processTreeMiB(self);

    std::printf("| %-34s | %21s |\n|%s|%s|\n", "Creating the view to \"ready\"", "time",
                "------------------------------------", "------------------------");
    Started first = start(QStringLiteral("glow"), glow2D);
    QTest::qWait(1500);
    const double withOne = processTreeMiB(self);
    Started second = start(QStringLiteral("glow-2"), glow2D);
    QTest::qWait(1500);
    const double withTwo = processTreeMiB(self);
    row("2D, first page (engine starts)", first);
    row("2D, second page", second);
    second.view.reset();
    std::vector<double> warm;
    for (int i = 0; i < 5; ++i) {
        Started again = start(QStringLiteral("glow-again"), glow2D);
        warm.push_back(again.seconds);
    }
    Started warm2D;
    warm2D.seconds = *std::min_element(warm.begin(), warm.end());
    row("2D, best of 5 more", warm2D);
    row("3D (three.js), first 3D page", start(QStringLiteral("cube"), cube3D));
    row("3D (three.js), again", start(QStringLiteral("cube-2"), cube3D));

    std::printf("\n| %-34s | %21s |\n|%s|%s|\n", "Memory of the process tree (PSS)", "MiB",
                "------------------------------------", "------------------------");
    std::printf("| %-34s | %21.1f |\n", "before any page", before);
    std::printf("| %-34s | %21.1f |\n", "added by the first page", withOne - before);
    std::printf("| %-34s | %21.1f |\n", "added by a second page", withTwo - withOne);
    first.view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
