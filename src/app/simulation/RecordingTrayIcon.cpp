#include "app/simulation/RecordingTrayIcon.h"

#include "app/simulation/ColorNames.h"

void RecordingTrayIcon::setIcon(std::optional<QColor> color, std::optional<double>) {
    setBeacon(color ? QStringLiteral("still ") + ColorNames::nameOf(*color) : QStringLiteral("idle"));
}

void RecordingTrayIcon::startSpinning(const QColor& color) {
    setBeacon(QStringLiteral("spinning ") + ColorNames::nameOf(color));
}

void RecordingTrayIcon::stopSpinning() {
    setBeacon(QStringLiteral("idle"));
}

void RecordingTrayIcon::setCountdown(const QString& text, const QString& meetingTitle) {
    if (text == countdown_ && meetingTitle == meetingTitle_) {
        return;
    }
    countdown_ = text;
    meetingTitle_ = meetingTitle;
    if (countdownChanged) {
        countdownChanged();
    }
}

void RecordingTrayIcon::setBeacon(const QString& beacon) {
    if (beacon == beacon_) {
        return;
    }
    beacon_ = beacon;
    if (beaconChanged) {
        beaconChanged();
    }
}
