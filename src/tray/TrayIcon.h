#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

// The tray icon as the controller drives it: the idle beacon symbol, or the drawn beacon in an alert's
// colour, still or spinning, and the countdown next to it.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // No colour: the idle symbol. A colour: the drawn beacon, turned by `angle` degrees when given.
    virtual void setIcon(std::optional<QColor> color, std::optional<double> angle = std::nullopt) = 0;
    // Turns the beacon 15° every 1/30 s in `color`, from the angle where the last spin stopped.
    virtual void startSpinning(const QColor& color) = 0;
    // Stops turning, forgets the angle and shows the idle symbol.
    virtual void stopSpinning() = 0;

    // The countdown text (" 2m", empty for none) and the meeting it counts down to, for the tooltip.
    virtual QString countdown() const = 0;
    virtual void setCountdown(const QString& text, const QString& meetingTitle) = 0;

    // Where the icon is on screen, in global coordinates; empty when the tray does not say.
    virtual QRect geometry() const = 0;
};
