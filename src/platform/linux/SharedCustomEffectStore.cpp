// The shared store of the user's effects folder. It lives here rather than beside the store because only
// the platform code knows where that folder is.
#include "customeffects/CustomEffectStore.h"
#include "platform/linux/XdgPaths.h"

CustomEffectStore& CustomEffectStore::shared() {
    static CustomEffectStore store(XdgPaths::effectsFolder());
    return store;
}
