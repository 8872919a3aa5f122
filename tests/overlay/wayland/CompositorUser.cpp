#include "CompositorUser.h"

#include "support/WendrelProcess.h"

#include <QDir>
#include <QFile>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

QString CompositorUser::prepare(const QString& folder) {
    asNobody = geteuid() == 0;
    const passwd* nobody = getpwnam("nobody");
    if (asNobody && nobody == nullptr) {
        return QStringLiteral("there is no user nobody to run the compositor as");
    }
    if (asNobody) {
        // XWayland's socket goes into the shared X socket folder. Made by the compositor's user it would
        // be closed to every other X server of the machine, so it is made here as the X servers expect.
        QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
        if (::chmod("/tmp/.X11-unix", 01777) != 0) {
            return QStringLiteral("cannot open /tmp/.X11-unix to every X server");
        }
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther |
                                      QFileDevice::ExeOther);
    runtime = QDir(folder).filePath(QStringLiteral("run"));
    if (!QDir().mkpath(runtime)) {
        return QStringLiteral("cannot make the runtime folder");
    }
    if (asNobody && ::chown(QFile::encodeName(runtime).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
        return QStringLiteral("cannot give the runtime folder to nobody");
    }
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    wendrel = QDir(folder).filePath(QStringLiteral("wendrel"));
    if (!QFile::copy(wendrelExecutable(), wendrel)) {
        return QStringLiteral("cannot copy the program into the test's folder");
    }
    QFile::setPermissions(wendrel,
                          QFile::permissions(wendrel) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    return {};
}
