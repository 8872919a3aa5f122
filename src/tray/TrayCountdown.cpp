#include "tray/TrayCountdown.h"

#include <cmath>

TrayCountdown TrayCountdown::at(AlertLevel level, const QList<Meeting>& upcoming, Instant now) {
    if (level == AlertLevel::critical || upcoming.isEmpty()) {
        return {};
    }
    const Meeting& next = upcoming.first();
    const double seconds = next.start - now;
    if (seconds <= 0 || seconds > lead) {
        return {};
    }
    const QString text = seconds < 60
                             ? QStringLiteral(" %1s").arg(static_cast<long long>(seconds))
                             : QStringLiteral(" %1m").arg(static_cast<long long>(std::ceil(seconds / 60)));
    return {text, next.title};
}
