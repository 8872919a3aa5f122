#pragma once

#include <QString>
#include <QUrl>

// The desktop services that domain code needs: the system log and opening links. Implemented against
// the real desktop in platform/linux and by a recording double in tests.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    // One line to the system log.
    virtual void log(const QString& line) = 0;
    // Hands the link to the desktop's handler for its scheme; true when the desktop took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Whether an application is registered for the link's scheme.
    virtual bool hasHandlerFor(const QUrl& url) const = 0;
};
