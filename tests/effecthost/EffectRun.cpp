#include "EffectRun.h"

#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

CustomEffectStore& EffectRun::store() {
    static QTemporaryDir folder;
    static CustomEffectStore testStore(folder.path());
    return testStore;
}

void EffectRun::warmUp() {
    EffectRun run(fixture(QStringLiteral("glow-2d.js")));
    QTRY_VERIFY_WITH_TIMEOUT(run.view().isReady() || run.view().hasFailed(), 30000);
}

EffectRun::EffectRun(const QString& source, const CustomEffectState& state, const QString& id) {
    sinceCreation_.start();
    view_ = std::make_unique<CustomEffectView>(CustomEffect::fromSource(id, source), state, &store(),
                                               [this](const QString& message) {
                                                   if (failures_.isEmpty()) {
                                                       failedAfter_ = secondsSinceCreation();
                                                   }
                                                   failures_.append(message);
                                               });
    view_->resize(400, 300);
    view_->show();
}

EffectRun::~EffectRun() {
    view_.reset();
    // The pages go with deferred deletes; let them go before the next test shares the profile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CustomEffectState EffectRun::warning(double secondsLeft) {
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    return CustomEffectState{false, now + secondsLeft, 120.0, QColor(255, 149, 0), 1.0};
}

CustomEffectState EffectRun::critical(double intensity, const QColor& color) {
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    return CustomEffectState{true, now, 120.0, color, intensity};
}

QString EffectRun::fixture(const QString& name, const QList<std::pair<QString, QString>>& replacements) {
    QString text = Fixtures::text(QStringLiteral("effects/") + name);
    for (const auto& [placeholder, value] : replacements) {
        text.replace(placeholder, value);
    }
    return text;
}

QVariant EffectRun::evaluate(const QString& script) {
    QWebEngineView* web = view_->webView();
    if (web == nullptr) {
        return {};
    }
    struct Answer {
        bool done = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    web->page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, 5000)) {
        return {};
    }
    return answer->value;
}
