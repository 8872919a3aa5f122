#pragma once

#include "platform/linux/AtspiElement.h"

#include <QList>
#include <chrono>
#include <memory>
#include <vector>

// The desktop's accessibility bus (AT-SPI): whether it is on, turning it on, and the element trees of
// the applications that run there. Every request waits at most `timeout`.
class AtspiDesktop {
public:
    explicit AtspiDesktop(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));

    // IsEnabled of org.a11y.Status on the session bus service org.a11y.Bus.
    bool isEnabled() const;
    // Sets IsEnabled; toolkits then expose their trees (applications already running may need a
    // restart). True when the bus took the change.
    bool enable();

    // The accessible applications whose process is one of `processIds`, each the root of its windows.
    std::vector<std::shared_ptr<AtspiElement>> applications(const QList<qint64>& processIds);

private:
    bool connect();

    std::chrono::milliseconds timeout_;
    bool connected_ = false;
};
