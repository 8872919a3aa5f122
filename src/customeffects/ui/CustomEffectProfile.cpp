#include "customeffects/ui/CustomEffectProfile.h"

#include "customeffects/ui/CustomEffectRequestBlocker.h"

#include <QCoreApplication>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace CustomEffectProfile {

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

QWebEngineProfile* shared() {
    static QWebEngineProfile* profile = [] {
        // A profile without a storage name is off the record: nothing an effect does is written to disk.
        auto* created = new QWebEngineProfile(QCoreApplication::instance());
        created->setUrlRequestInterceptor(new CustomEffectRequestBlocker(created));
        created->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        return created;
    }();
    return profile;
}

const QString& threeSource() {
    static const QString source = resourceText(QStringLiteral(":/wendrel/three/three.min.js"));
    return source;
}

const QString& channelSource() {
    static const QString source = resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return source;
}

} // namespace CustomEffectProfile
