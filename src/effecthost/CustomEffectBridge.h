#pragma once

#include <QJsonValue>
#include <QObject>

// The object an effect page reaches through the web channel as "wendrel". The page can only post
// messages; each one is handed on as received().
class CustomEffectBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void post(const QJsonValue& message);

signals:
    void received(const QJsonValue& message);
};
