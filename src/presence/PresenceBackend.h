#pragma once

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// One node of a running application's accessibility tree: one of its windows or an element inside one.
// Every read may fail (the application has gone, accessibility is off); a failed read is absent or empty.
class PresenceElement {
public:
    virtual ~PresenceElement() = default;

    virtual std::optional<QString> title() const = 0;
    virtual std::optional<QString> identifier() const = 0;
    virtual std::optional<QString> description() const = 0;
    // The text the element shows or holds, for labels and text fields.
    virtual std::optional<QString> value() const = 0;
    virtual std::optional<QSizeF> size() const = 0;
    virtual std::vector<std::shared_ptr<PresenceElement>> children() const = 0;
    // Performs the element's press action; false when it has none or the request failed.
    virtual bool press() = 0;
};

using PresenceElementPtr = std::shared_ptr<PresenceElement>;

// A running application, found under one of the names the probe knows (a process name or a window
// class). All processes found under that name count as the one application.
struct RunningApp {
    QString name;
    QList<qint64> processIds;

    bool operator==(const RunningApp&) const = default;
};

// What the presence probe reads from the desktop: running meeting applications, their windows and
// element trees, the screens, the permission and the microphone. Implemented against the real desktop
// in platform/linux and by a scripted double in tests.
class PresenceBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The running applications found under any of the names, grouped by name in the order of the names.
    virtual std::vector<RunningApp> runningApps(const QStringList& names) = 0;
    // The application's windows, in the order the desktop lists them.
    virtual std::vector<PresenceElementPtr> windows(const RunningApp& app) = 0;
    // The application's menu bar, whose children are the menus; null when it has none.
    virtual PresenceElementPtr menuBar(const RunningApp& app) = 0;
    // The size of every screen, in the same units as window sizes.
    virtual std::vector<QSizeF> screenSizes() = 0;

    // Whether the accessibility interface is on (identifiers, descriptions, menu bars, pressing).
    virtual bool isTrusted() = 0;
    // Whether window titles can be read without the accessibility interface.
    virtual bool windowsReadable() = 0;
    // Asks for the accessibility interface to be turned on; the answer shows later in isTrusted().
    virtual void requestAccess() = 0;
    // Whether some program records from the default microphone; false when that cannot be told.
    virtual bool isMicrophoneInUse() = 0;
};
