#include "common/SettingsKeys.h"

namespace SettingsKeys {

QVariantMap registeredDefaults() {
    // Flags whose default is false and the two instants are not registered: they read false or
    // nothing until written.
    return {
        {QString::fromLatin1(alertEffect), QStringLiteral("edgeGlow")},
        {QString::fromLatin1(keepTintDuringSnooze), true},
        {QString::fromLatin1(quietWhilePresenting), true},
        {QString::fromLatin1(showDailyReport), true},
        {QString::fromLatin1(showWeeklyReport), true},
    };
}

} // namespace SettingsKeys
