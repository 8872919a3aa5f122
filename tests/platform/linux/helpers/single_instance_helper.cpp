// A Wendrel start without a session bus: claims the lock file and socket at LOCKPATH, prints "primary" or
// "secondary", then keeps running until it is stopped, printing "activated" whenever a later start asks.
// Usage: single_instance_helper LOCKPATH
#include "platform/linux/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: single_instance_helper LOCKPATH\n");
        return 2;
    }
    SingleInstance instance([](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); },
                            QDBusConnection(QStringLiteral("no bus")), QString::fromLocal8Bit(argv[1]));
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    std::printf("%s\n", instance.claim() ? "primary" : "secondary");
    std::fflush(stdout);
    return app.exec();
}
