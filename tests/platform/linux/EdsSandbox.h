#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

// Evolution Data Server of the test's own: a private session bus with the real source registry and
// calendar factory started on it, their data, configuration and cache in a temporary folder. The bus
// activates nothing, so what runs is only what the sandbox started; all of it stops when the object goes.
class EdsSandbox {
public:
    // `withServer` false: only the bus, for a desktop without Evolution Data Server.
    explicit EdsSandbox(bool withServer = true);
    ~EdsSandbox();
    EdsSandbox(const EdsSandbox&) = delete;
    EdsSandbox& operator=(const EdsSandbox&) = delete;

    bool isRunning() const { return error_.isEmpty(); }
    QString errorText() const { return error_; }
    // The variables a process needs to use this sandbox (bus address, XDG folders, time zone).
    QProcessEnvironment environment() const { return environment_; }
    // Makes this process use the sandbox; call before any GLib code connects to a bus.
    void useInThisProcess() const;

    // Runs the calendar helper (see helpers/eds_calendar_helper.cpp) against the sandbox; its output, or
    // nothing with the reason in `problem`.
    std::optional<QByteArray> runHelper(const QStringList& arguments, QString* problem = nullptr) const;

    // Stops everything; afterwards no process started for the sandbox may remain. Their ids otherwise.
    QList<qint64> stop();

private:
    // Without activation, nothing would start the factory again: it is told to keep running.
    bool startService(const QString& program, const QString& busName, const QStringList& arguments);
    bool nameIsOwned(const QString& busName) const;
    QList<qint64> processesOfTheSandbox() const;

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    QString busAddress_;
    QString error_;
    QProcess bus_;
    std::vector<std::unique_ptr<QProcess>> services_;
    bool stopped_ = false;
};
