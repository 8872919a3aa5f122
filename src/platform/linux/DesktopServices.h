#pragma once

#include "common/SystemServices.h"

// The real desktop: syslog and standard error for the log, GIO for scheme handlers, QDesktopServices
// for opening.
class DesktopServices final : public SystemServices {
public:
    void log(const QString& line) override;
    bool openUrl(const QUrl& url) override;
    bool hasHandlerFor(const QUrl& url) const override;
};
