#include "customeffects/EffectHostMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtNumeric>
#include <algorithm>

namespace EffectHostMessages {

namespace {

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject typed(const char* type) {
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}};
}

// The colour travels as its 16-bit components, so that the page sees exactly what it would have seen in
// the tray program.
QJsonObject stateObject(const CustomEffectState& state) {
    QColor rgb = state.color.toRgb();
    if (!rgb.isValid()) {
        rgb = state.color;
    }
    const QRgba64 color = rgb.rgba64();
    return QJsonObject{
        {QStringLiteral("critical"), state.critical},
        {QStringLiteral("target"), state.target.secondsSince1970()},
        {QStringLiteral("lead"), state.lead},
        {QStringLiteral("intensity"), state.intensity},
        {QStringLiteral("color"), QJsonArray{color.red(), color.green(), color.blue(), color.alpha()}},
    };
}

std::optional<CustomEffectState> stateFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonArray color = object.value(QStringLiteral("color")).toArray();
    if (color.size() != 4) {
        return std::nullopt;
    }
    const auto component = [&](int index) {
        return static_cast<quint16>(std::clamp(color.at(index).toInt(), 0, 65535));
    };
    CustomEffectState state;
    state.critical = object.value(QStringLiteral("critical")).toBool();
    // A number that is not finite has no JSON form and comes as null.
    const auto number = [&](const char* name) {
        const QJsonValue member = object.value(QLatin1String(name));
        return member.isDouble() ? member.toDouble() : qQNaN();
    };
    state.target = Instant::fromSecondsSince1970(number("target"));
    state.lead = number("lead");
    state.intensity = number("intensity");
    state.color = QColor(QRgba64::fromRgba64(component(0), component(1), component(2), component(3)));
    return state;
}

QJsonObject rectObject(const QRect& rect) {
    return QJsonObject{{QStringLiteral("x"), rect.x()},
                       {QStringLiteral("y"), rect.y()},
                       {QStringLiteral("width"), rect.width()},
                       {QStringLiteral("height"), rect.height()}};
}

QRect rectFrom(const QJsonObject& object) {
    return QRect(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt(),
                 object.value(QStringLiteral("width")).toInt(),
                 object.value(QStringLiteral("height")).toInt());
}

std::optional<Show> showFrom(const QJsonObject& object) {
    const QJsonObject effect = object.value(QStringLiteral("effect")).toObject();
    const std::optional<CustomEffectState> state = stateFrom(object.value(QStringLiteral("state")));
    if (!state || !effect.value(QStringLiteral("source")).isString()) {
        return std::nullopt;
    }
    Show request;
    request.effect = CustomEffect::fromSource(effect.value(QStringLiteral("id")).toString(),
                                              effect.value(QStringLiteral("source")).toString());
    request.effect.name = effect.value(QStringLiteral("name")).toString(request.effect.name);
    request.state = *state;
    for (const QJsonValue& screen : object.value(QStringLiteral("screens")).toArray()) {
        const QJsonObject place = screen.toObject();
        request.screens.append(ScreenPlace{place.value(QStringLiteral("name")).toString(),
                                           rectFrom(place.value(QStringLiteral("geometry")).toObject())});
    }
    const QJsonObject offscreen = object.value(QStringLiteral("offscreen")).toObject();
    if (!offscreen.isEmpty()) {
        request.offscreenSize = QSize(offscreen.value(QStringLiteral("width")).toInt(),
                                      offscreen.value(QStringLiteral("height")).toInt());
    }
    return request;
}

} // namespace

QByteArray show(const Show& request) {
    QJsonObject object = typed("show");
    object.insert(QStringLiteral("effect"), QJsonObject{{QStringLiteral("id"), request.effect.id},
                                                        {QStringLiteral("name"), request.effect.name},
                                                        {QStringLiteral("source"), request.effect.source}});
    object.insert(QStringLiteral("state"), stateObject(request.state));
    QJsonArray screens;
    for (const ScreenPlace& place : request.screens) {
        screens.append(QJsonObject{{QStringLiteral("name"), place.name},
                                   {QStringLiteral("geometry"), rectObject(place.geometry)}});
    }
    object.insert(QStringLiteral("screens"), screens);
    if (request.offscreenSize.isValid()) {
        object.insert(QStringLiteral("offscreen"),
                      QJsonObject{{QStringLiteral("width"), request.offscreenSize.width()},
                                  {QStringLiteral("height"), request.offscreenSize.height()}});
    }
    return line(object);
}

QByteArray state(const CustomEffectState& state) {
    QJsonObject object = typed("state");
    object.insert(QStringLiteral("state"), stateObject(state));
    return line(object);
}

QByteArray hide() {
    return line(typed("hide"));
}

QByteArray ready() {
    return line(typed("ready"));
}

QByteArray failed(const QString& message) {
    QJsonObject object = typed("failed");
    object.insert(QStringLiteral("message"), message.left(maximumMessageChars));
    return line(object);
}

QByteArray alive() {
    return line(typed("alive"));
}

QByteArray hidden() {
    return line(typed("hidden"));
}

std::optional<Message> parse(const QByteArray& line) {
    if (line.size() > maximumLineBytes) {
        return std::nullopt;
    }
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    const QString type = object.value(QStringLiteral("type")).toString();
    Message message;
    if (type == QLatin1String("show")) {
        std::optional<Show> request = showFrom(object);
        if (!request) {
            return std::nullopt;
        }
        message.kind = Kind::show;
        message.show = *std::move(request);
    } else if (type == QLatin1String("state")) {
        const std::optional<CustomEffectState> state = stateFrom(object.value(QStringLiteral("state")));
        if (!state) {
            return std::nullopt;
        }
        message.kind = Kind::state;
        message.state = *state;
    } else if (type == QLatin1String("hide")) {
        message.kind = Kind::hide;
    } else if (type == QLatin1String("ready")) {
        message.kind = Kind::ready;
    } else if (type == QLatin1String("failed")) {
        message.kind = Kind::failed;
        message.failure = object.value(QStringLiteral("message")).toString().left(maximumMessageChars);
    } else if (type == QLatin1String("alive")) {
        message.kind = Kind::alive;
    } else if (type == QLatin1String("hidden")) {
        message.kind = Kind::hidden;
    } else {
        return std::nullopt;
    }
    return message;
}

} // namespace EffectHostMessages
