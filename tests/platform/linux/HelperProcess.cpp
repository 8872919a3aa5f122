/*
 * Runs a child process for a test and follows its standard output. The constructor starts it,
 * waitForLine() collects what it prints in the buffer that output() returns, and stop(), which the
 * destructor also calls, ends it in steps of growing force.
 */
#include "HelperProcess.h"

#include <QDeadlineTimer>
#include <QFile>

HelperProcess::HelperProcess(const QString& program, const QString& processName, const QStringList& arguments,
                             const QProcessEnvironment& environment) {
    QString path = program;
    if (!processName.isEmpty()) {
        path = directory_.filePath(processName);
        QFile::link(program, path);
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(path, arguments);
    process_.waitForStarted(5000);
}

HelperProcess::~HelperProcess() {
    stop();
}

bool HelperProcess::waitForLine(const QString& line, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!output_.split(QLatin1Char('\n')).contains(line)) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
            return false;
        }
        // Waits at most 200 ms at a time, so that the deadline and an exit of the process are
        // checked again between reads.
        process_.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
    }
    return true;
}

void HelperProcess::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.closeWriteChannel();
    if (!process_.waitForFinished(500)) {
        process_.terminate();
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}
