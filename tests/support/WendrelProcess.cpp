#include "support/WendrelProcess.h"

#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>

QJsonObject WendrelRun::json() const {
    return QJsonDocument::fromJson(out).object();
}

WendrelRun runWendrel(const QStringList& arguments, const QProcessEnvironment& additions,
                      const QStringList& removals, int timeoutMilliseconds) {
    QProcess process;
    QProcessEnvironment combined = QProcessEnvironment::systemEnvironment();
    combined.insert(additions);
    for (const QString& name : removals) {
        combined.remove(name);
    }
    process.setProcessEnvironment(combined);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(wendrelExecutable(), arguments);
    if (!process.waitForStarted(10000)) {
        qWarning("wendrel did not start");
        return {};
    }
    if (!finished.wait(timeoutMilliseconds)) {
        process.kill();
        process.waitForFinished(5000);
        qWarning("wendrel %s did not finish in time", qPrintable(arguments.value(0)));
        return {};
    }
    return WendrelRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      process.readAllStandardOutput(), process.readAllStandardError()};
}

QString wendrelExecutable() {
    return QStringLiteral(WENDREL_EXECUTABLE);
}
