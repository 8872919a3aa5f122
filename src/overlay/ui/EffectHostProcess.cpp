#include "overlay/ui/EffectHostProcess.h"

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr const char* programName = "wendrel-effect-host";

} // namespace

EffectHostProcess::EffectHostProcess(QString program, int lingerMilliseconds, QObject* parent)
    : QObject(parent)
    , program_(program.isEmpty() ? defaultProgram() : std::move(program)) {
    watchdog_.setInterval(healthCheckInterval);
    connect(&watchdog_, &QTimer::timeout, this, &EffectHostProcess::checkHealth);
    linger_.setSingleShot(true);
    linger_.setInterval(lingerMilliseconds);
    connect(&linger_, &QTimer::timeout, this, [this] { endProcess(Ending::close); });
    hiddenWait_.setSingleShot(true);
    hiddenWait_.setInterval(hiddenLimit);
    connect(&hiddenWait_, &QTimer::timeout, this, [this] { endProcess(Ending::kill); });
}

EffectHostProcess::~EffectHostProcess() {
    if (process_ != nullptr) {
        process_->disconnect(this);
        process_->closeWriteChannel();
    }
    // The running process, and any that was told to end, are waited for.
    const QList<QProcess*> processes = findChildren<QProcess*>();
    for (QProcess* process : processes) {
        if (!process->waitForFinished(1000)) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}

QString EffectHostProcess::defaultProgram() {
    const QString named = qEnvironmentVariable("WENDREL_EFFECT_HOST");
    if (!named.isEmpty()) {
        return named;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(programName));
}

qint64 EffectHostProcess::processId() const {
    return process_ != nullptr ? process_->processId() : 0;
}

void EffectHostProcess::start() {
    pending_.clear();
    process_ = new QProcess(this);
    // The process's own messages go where this program's go.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process_, &QProcess::readyReadStandardOutput, this, &EffectHostProcess::readOutput);
    connect(process_, &QProcess::finished, this, &EffectHostProcess::processEnded);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            processEnded();
        }
    });
    process_->start(program_, {}, QIODevice::ReadWrite);
}

void EffectHostProcess::show(const EffectHostMessages::Show& request) {
    linger_.stop();
    showing_ = true;
    ready_ = false;
    sinceShow_.start();
    sinceHeard_.start();
    if (process_ == nullptr) {
        start();
    }
    send(EffectHostMessages::show(request));
    watchdog_.start();
}

void EffectHostProcess::update(const CustomEffectState& state) {
    if (showing_) {
        send(EffectHostMessages::state(state));
    }
}

void EffectHostProcess::hide() {
    if (!showing_) {
        return;
    }
    showing_ = false;
    ready_ = false;
    watchdog_.stop();
    if (process_ != nullptr) {
        send(EffectHostMessages::hide());
        ++unansweredHides_;
        hiddenWait_.start();
        linger_.start();
    }
}

void EffectHostProcess::windowsOff() {
    const bool wereUp = unansweredHides_ > 0;
    unansweredHides_ = 0;
    hiddenWait_.stop();
    if (wereUp) {
        emit windowsGone();
    }
}

void EffectHostProcess::send(const QByteArray& line) {
    // A process still starting keeps what is written until it runs.
    if (process_ != nullptr) {
        process_->write(line);
    }
}

void EffectHostProcess::readOutput() {
    if (process_ == nullptr) {
        return;
    }
    pending_.append(process_->readAllStandardOutput());
    qsizetype end;
    while (process_ != nullptr && (end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        const std::optional<EffectHostMessages::Message> message = EffectHostMessages::parse(line);
        if (message && message->kind == EffectHostMessages::Kind::hidden && unansweredHides_ > 0) {
            if (--unansweredHides_ == 0) {
                hiddenWait_.stop();
                emit windowsGone();
            }
            continue;
        }
        if (!showing_ || !message) {
            continue;
        }
        sinceHeard_.start();
        if (message->kind == EffectHostMessages::Kind::ready && !ready_) {
            ready_ = true;
            emit ready();
        } else if (message->kind == EffectHostMessages::Kind::failed) {
            fail(message->failure);
        }
    }
    if (pending_.size() > EffectHostMessages::maximumLineBytes) {
        endProcess(Ending::kill);
        fail(QStringLiteral("The effects process sent an answer that is too long."));
    }
}

void EffectHostProcess::checkHealth() {
    if (!showing_) {
        return;
    }
    // A process that does not answer may still have its windows up: it goes at once, with them.
    if (!ready_) {
        if (static_cast<double>(sinceShow_.elapsed()) / 1000.0 > startLimit) {
            endProcess(Ending::kill);
            fail(QStringLiteral("The effect didn't start within 6 seconds."));
        }
    } else if (static_cast<double>(sinceHeard_.elapsed()) / 1000.0 > silenceLimit) {
        endProcess(Ending::kill);
        fail(QStringLiteral("The effect stopped responding (probably an endless loop)."));
    }
}

void EffectHostProcess::processEnded() {
    if (process_ == nullptr) {
        return;
    }
    const bool couldStart = process_->error() != QProcess::FailedToStart;
    const QString problem = process_->errorString();
    process_->disconnect(this);
    process_->deleteLater();
    process_ = nullptr;
    linger_.stop();
    // Its windows went with it.
    windowsOff();
    if (showing_) {
        fail(couldStart ? QStringLiteral("The effects process ended unexpectedly.")
                        : QStringLiteral("The effects process could not be started: %1").arg(problem));
    }
}

void EffectHostProcess::fail(const QString& message) {
    if (!showing_) {
        return;
    }
    // What the process still shows goes; the process itself stays for the next show.
    hide();
    emit failed(message);
}

void EffectHostProcess::endProcess(Ending ending) {
    if (process_ == nullptr) {
        return;
    }
    QProcess* process = process_;
    process_ = nullptr;
    linger_.stop();
    process->disconnect(this);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    if (ending == Ending::kill) {
        process->kill();
        // Its windows go with it.
        windowsOff();
        return;
    }
    // The end of its input ends the process; one that does not end soon is killed.
    process->closeWriteChannel();
    QTimer::singleShot(3000, process, [process] { process->kill(); });
    windowsOff();
}
