#include "effecthost/CustomEffectView.h"

#include "customeffects/CustomEffectPage.h"
#include "customeffects/CustomEffectStore.h"
#include "effecthost/CustomEffectBridge.h"
#include "effecthost/CustomEffectProfile.h"
#include "effecthost/EffectWebPage.h"

#include <QFile>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>
#include <chrono>
#include <unistd.h>

namespace {

// The watchdog measures on the monotonic clock, so that a change of the wall clock is not a hang.
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CustomEffectView::CustomEffectView(const CustomEffect& effect, const State& state,
                                   CustomEffectStore* errorStore, FailureHandler onFailure, QWidget* parent)
    : QWidget(parent)
    , effectID_(effect.id)
    , errorStore_(errorStore)
    , lastHeartbeat_(monotonicSeconds())
    , started_(lastHeartbeat_)
    , onFailure_(std::move(onFailure)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    load(effect, state);
}

CustomEffectView::~CustomEffectView() {
    stop();
}

void CustomEffectView::load(const CustomEffect& effect, const State& state) {
    auto* view = new QWebEngineView(this);
    // Nobody clicks an overlay: no menu, and the page's dialogs are answered without showing any.
    view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new EffectWebPage(CustomEffectProfile::shared(), view);
    page->setBackgroundColor(Qt::transparent);
    bridge_ = new CustomEffectBridge(this);
    // Queued, so that a failure never tears the page down inside the page's own call.
    connect(bridge_, &CustomEffectBridge::received, this, &CustomEffectView::receive, Qt::QueuedConnection);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("wendrel"), bridge_);
    page->setWebChannel(channel);
    connect(
        page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (webView_ != nullptr && status != QWebEnginePage::NormalTerminationStatus) {
                fail(QStringLiteral("The effect's page ended unexpectedly (it may have run out of memory)."));
            }
        });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        pageLoaded_ = true;
        applyState();
    });
    view->setPage(page);
    layout()->addWidget(view);
    webView_ = view;

    stateJson_ = state.json();
    const QString text =
        CustomEffectPage::build({QString(), CustomEffectProfile::channelSource(), stateJson_, effect.source});
    page->setHtml(text, QUrl());

    started_ = monotonicSeconds();
    lastHeartbeat_ = started_;
    watchdog_ = new QTimer(this);
    watchdog_->setInterval(healthCheckInterval);
    connect(watchdog_, &QTimer::timeout, this, &CustomEffectView::checkHealth);
    watchdog_->start();
}

void CustomEffectView::update(const State& state) {
    stateJson_ = state.json();
    if (pageLoaded_) {
        applyState();
    }
}

void CustomEffectView::applyState() {
    if (webView_ != nullptr) {
        webView_->page()->runJavaScript(QStringLiteral("window.__wendrelState = ") + stateJson_);
    }
}

void CustomEffectView::stop() {
    if (watchdog_ != nullptr) {
        watchdog_->stop();
        watchdog_->deleteLater();
        watchdog_ = nullptr;
    }
    if (bridge_ != nullptr) {
        bridge_->disconnect(this);
        if (webView_ != nullptr) {
            webView_->page()->webChannel()->deregisterObject(bridge_);
        }
        bridge_->deleteLater();
        bridge_ = nullptr;
    }
    if (webView_ != nullptr) {
        webView_->hide();
        webView_->setParent(nullptr);
        webView_->deleteLater();
        webView_ = nullptr;
    }
}

double CustomEffectView::secondsSinceLastHeartbeat() const {
    return monotonicSeconds() - lastHeartbeat_;
}

void CustomEffectView::receive(const QJsonValue& message) {
    if (failed_ || webView_ == nullptr) {
        return;
    }
    const QJsonObject body = message.toObject();
    const QJsonValue type = body.value(QStringLiteral("type"));
    if (!type.isString()) {
        return;
    }
    if (type.toString() == QLatin1String("ready")) {
        isReady_ = true;
        lastHeartbeat_ = monotonicSeconds();
        if (errorStore_ != nullptr) {
            errorStore_->clearLastError(effectID_);
        }
        emit started();
    } else if (type.toString() == QLatin1String("heartbeat")) {
        lastHeartbeat_ = monotonicSeconds();
    } else if (type.toString() == QLatin1String("error")) {
        const QJsonValue text = body.value(QStringLiteral("message"));
        fail(text.isString() ? text.toString() : QStringLiteral("Unknown error"));
    }
}

qint64 CustomEffectView::pageMemory() const {
    if (webView_ == nullptr) {
        return 0;
    }
    const qint64 pid = webView_->page()->renderProcessPid();
    if (pid <= 0) {
        return 0;
    }
    // The second field of statm: resident pages.
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readLine(256).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

void CustomEffectView::checkHealth() {
    const double now = monotonicSeconds();
    if (pageMemory() > memoryLimitBytes) {
        fail(QStringLiteral("The effect used more than %1 MB of memory: its data keeps growing.")
                 .arg(memoryLimitBytes / (1024 * 1024)));
        return;
    }
    if (!isReady_) {
        if (now - started_ > startLimit) {
            fail(QStringLiteral("The effect didn't start within 6 seconds."));
        }
    } else if (now - lastHeartbeat_ > silenceLimit) {
        fail(QStringLiteral("The effect stopped responding (probably an endless loop)."));
    }
}

void CustomEffectView::fail(const QString& message) {
    if (failed_) {
        return;
    }
    failed_ = true;
    if (errorStore_ != nullptr) {
        errorStore_->setLastError(effectID_, message);
    }
    stop();
    if (onFailure_) {
        // Queued: the owner may delete this view from the callback.
        QMetaObject::invokeMethod(
            this, [handler = onFailure_, message] { handler(message); }, Qt::QueuedConnection);
    }
}
