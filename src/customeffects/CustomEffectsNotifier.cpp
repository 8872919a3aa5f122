#include "customeffects/CustomEffectsNotifier.h"

CustomEffectsNotifier& CustomEffectsNotifier::instance() {
    static CustomEffectsNotifier notifier;
    return notifier;
}
