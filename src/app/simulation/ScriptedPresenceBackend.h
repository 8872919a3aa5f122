#pragma once

#include "common/Instant.h"
#include "presence/PresenceBackend.h"

#include <QJsonDocument>
#include <QList>
#include <variant>

class Clock;

// A desktop that runs the meeting applications a script lists, each between two instants, with its
// windows, the microphone and the accessibility permission. The real presence logic reads it on the
// simulated clock.
class ScriptedPresenceBackend final : public PresenceBackend {
    Q_OBJECT
public:
    struct Window {
        QString title;
        bool fullScreen = false;
    };
    struct Entry {
        Instant from; // inclusive
        Instant to;   // exclusive
        QString process;
        QList<Window> windows;
        bool microphone = false;
        bool trusted = true;
    };

    static constexpr qsizetype maximumEntries = 10000;

    ScriptedPresenceBackend(const Clock& clock, QList<Entry> entries, QObject* parent = nullptr);

    // The entries of a script: a JSON list of {"from","to","process","windows":[{"title","fullScreen"}],
    // "microphone","trusted"}; or a message naming the entry that is wrong.
    static std::variant<QList<Entry>, QString> parse(const QJsonDocument& document);

    std::vector<RunningApp> runningApps(const QStringList& names) override;
    std::vector<PresenceElementPtr> windows(const RunningApp& app) override;
    PresenceElementPtr menuBar(const RunningApp& app) override;
    std::vector<QSizeF> screenSizes() override;
    bool isTrusted() override;
    bool windowsReadable() override;
    void requestAccess() override;
    bool isMicrophoneInUse() override;

private:
    QList<const Entry*> active() const;

    const Clock& clock_;
    QList<Entry> entries_;
};
