#include "effecthost/CustomEffectBridge.h"

void CustomEffectBridge::post(const QJsonValue& message) {
    emit received(message);
}
