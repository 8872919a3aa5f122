#pragma once

#include "customeffects/CustomEffect.h"
#include "customeffects/CustomEffectState.h"

#include <QJsonValue>
#include <QWidget>
#include <functional>

class CustomEffectBridge;
class CustomEffectStore;
class QTimer;
class QWebEngineView;

// Runs one script effect as transparent content: builds the page around the script, loads it into a web
// view on the shared effect profile, hands the alert state to it and watches it. The page must report
// "ready" within six seconds and then a heartbeat every second. Any failure (the script does not start,
// throws, is too slow, hangs, grows past the memory limit or its page's process ends) is reported once
// through the failure callback and ends the effect. The view records in the effects store it is given,
// if any, why the effect last failed, for the editor, and clears that record when the effect starts.
class CustomEffectView : public QWidget {
    Q_OBJECT
public:
    using State = CustomEffectState;
    using FailureHandler = std::function<void(const QString& message)>;

    static constexpr double startLimit = 6.0;   // seconds from loading to "ready"
    static constexpr double silenceLimit = 4.0; // seconds between heartbeats
    static constexpr int healthCheckInterval = 1000;
    // The most memory the page's process may hold; a script that grows its heap without end is stopped
    // here, and named for it, rather than running the computer out of memory.
    static constexpr qint64 memoryLimitBytes = 1024LL * 1024 * 1024;

    // The store, when given, must outlive the view's running: it is not touched after stop().
    CustomEffectView(const CustomEffect& effect, const State& state, CustomEffectStore* errorStore,
                     FailureHandler onFailure, QWidget* parent = nullptr);
    ~CustomEffectView() override;

    const QString& effectID() const { return effectID_; }

    // Hands new state to a running page; the script sees it from its next frame on.
    void update(const State& state);
    using QWidget::update;

    // Ends the effect: no more checks, no more messages, the page goes. Nothing is reported afterwards.
    void stop();

    bool isReady() const { return isReady_; }
    bool hasFailed() const { return failed_; }
    // Absent after stop().
    QWebEngineView* webView() const { return webView_; }
    double secondsSinceLastHeartbeat() const;

signals:
    // The page reported "ready".
    void started();

private:
    void load(const CustomEffect& effect, const State& state);
    void receive(const QJsonValue& message);
    void checkHealth();
    // The resident memory of the page's process in bytes; 0 when it cannot be told.
    qint64 pageMemory() const;
    void fail(const QString& message);
    void applyState();

    QString effectID_;
    CustomEffectStore* errorStore_;
    QWebEngineView* webView_ = nullptr;
    CustomEffectBridge* bridge_ = nullptr;
    QTimer* watchdog_ = nullptr;
    double lastHeartbeat_ = 0.0; // monotonic seconds
    double started_ = 0.0;
    // The latest state; handed over once the page has loaded, because a script run while the page is
    // still loading reaches the document that is being replaced.
    QString stateJson_;
    bool pageLoaded_ = false;
    bool isReady_ = false;
    bool failed_ = false;
    FailureHandler onFailure_;
};
