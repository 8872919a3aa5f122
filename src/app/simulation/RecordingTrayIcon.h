#pragma once

#include "tray/TrayIcon.h"

#include <functional>

// A tray icon that remembers what it shows: "idle", "still orange", "spinning yellow", … and the
// countdown; calls `changed` after each change of either.
class RecordingTrayIcon final : public TrayIcon {
public:
    void setIcon(std::optional<QColor> color, std::optional<double> angle) override;
    void startSpinning(const QColor& color) override;
    void stopSpinning() override;
    QString countdown() const override { return countdown_; }
    void setCountdown(const QString& text, const QString& meetingTitle) override;
    QRect geometry() const override { return {}; }

    const QString& beacon() const { return beacon_; }

    std::function<void()> beaconChanged;
    std::function<void()> countdownChanged;

private:
    void setBeacon(const QString& beacon);

    QString beacon_ = QStringLiteral("idle");
    QString countdown_;
    QString meetingTitle_;
};
