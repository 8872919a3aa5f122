#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A program the test starts, optionally under another process name (through a symbolic link named so),
// and stops when the object goes: standard input closes, then it is terminated, then killed.
class HelperProcess {
public:
    HelperProcess(const QString& program, const QString& processName, const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits (at most `timeoutMs`) until the program prints a line equal to `line`.
    bool waitForLine(const QString& line, int timeoutMs = 10000);
    // Everything the program printed so far.
    QString output() const { return output_; }
    qint64 processId() const { return process_.processId(); }
    void stop();

private:
    QTemporaryDir directory_;
    QProcess process_;
    QString output_;
};
