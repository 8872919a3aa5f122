#include "app/simulation/RecordingStatusItem.h"

#include "app/simulation/ColorNames.h"

void RecordingStatusItem::setIcon(std::optional<QColor> color, std::optional<double>) {
    setBeacon(color ? QStringLiteral("still ") + ColorNames::nameOf(*color) : QStringLiteral("idle"));
}

void RecordingStatusItem::startSpinning(const QColor& color) {
    setBeacon(QStringLiteral("spinning ") + ColorNames::nameOf(color));
}

void RecordingStatusItem::stopSpinning() {
    setBeacon(QStringLiteral("idle"));
}

void RecordingStatusItem::setCountdown(const QString& text, const QString& meetingTitle) {
    if (text == countdown_ && meetingTitle == meetingTitle_) {
        return;
    }
    countdown_ = text;
    meetingTitle_ = meetingTitle;
    if (countdownChanged) {
        countdownChanged();
    }
}

void RecordingStatusItem::setBeacon(const QString& beacon) {
    if (beacon == beacon_) {
        return;
    }
    beacon_ = beacon;
    if (beaconChanged) {
        beaconChanged();
    }
}
