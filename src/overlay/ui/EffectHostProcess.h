#pragma once

#include "customeffects/EffectHostMessages.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

// The tray program's end of the effects process (wendrel-effect-host), which runs the script effects'
// pages and their overlay windows so that the web engine never loads into this program. The process is
// started by the first show and ended `lingerSeconds` after the last hide; a show in between reuses it.
//
// It keeps the watchdog's promise for the process as a whole: an effect whose process does not report
// it ready within startLimit seconds of the show, falls silent for more than silenceLimit seconds once
// ready, ends, or cannot be started, has failed, with the same messages the pages' own watchdog gives.
// Each show reports at most one failure; nothing is reported after hide().
//
// After a hide the process's windows are still up until it says they are gone (windowsGone()); one that
// does not say so within hiddenLimit milliseconds is ended, which takes them off the screens.
class EffectHostProcess final : public QObject {
    Q_OBJECT
public:
    static constexpr double startLimit = 6.0;
    static constexpr double silenceLimit = 4.0;
    static constexpr int lingerSeconds = 20;
    static constexpr int healthCheckInterval = 250; // milliseconds
    static constexpr int hiddenLimit = 1000;        // milliseconds

    // `program` defaults to the effects process beside this program's executable, or the one named by
    // WENDREL_EFFECT_HOST.
    explicit EffectHostProcess(QString program = {}, int lingerMilliseconds = lingerSeconds * 1000,
                               QObject* parent = nullptr);
    ~EffectHostProcess() override;

    static QString defaultProgram();

    void show(const EffectHostMessages::Show& request);
    // A new state for the effect on show; its pages read it from their next frame on.
    void update(const CustomEffectState& state);
    void hide();

    bool isShowing() const { return showing_; }
    bool isReady() const { return ready_; }
    // Windows of an effect that was hidden may still be on the screens.
    bool hasWindowsUp() const { return unansweredHides_ > 0; }
    // The running process's id; 0 when none runs.
    qint64 processId() const;

signals:
    void ready();
    void failed(const QString& message);
    // The windows of every hidden effect are off the screens.
    void windowsGone();

private:
    void start();
    void send(const QByteArray& line);
    void readOutput();
    void checkHealth();
    void processEnded();
    void fail(const QString& message);
    enum class Ending { close, kill };
    void endProcess(Ending ending);
    void windowsOff();

    QString program_;
    QProcess* process_ = nullptr;
    QByteArray pending_;
    QTimer watchdog_;
    QTimer linger_;
    QTimer hiddenWait_;
    int unansweredHides_ = 0;
    QElapsedTimer sinceShow_;
    QElapsedTimer sinceHeard_;
    bool showing_ = false;
    bool ready_ = false;
};
