#pragma once

#include "calendar/CalendarMonitor.h"
#include "calendar/Meeting.h"
#include "common/Instant.h"
#include "presence/MeetingPresence.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <map>
#include <optional>

class SystemServices;

// Tells whether the user has joined a meeting, from presence snapshots taken at most every two seconds:
// by call title, by Meet code, by when the call started, and for Zoom by the meeting ID read once per
// call from Zoom's information popover. Also tells whether the user presents.
class JoinDetector : public QObject {
    Q_OBJECT
public:
    // How long before a meeting's start a call may begin and still count as that meeting's call.
    static constexpr double earlyJoinSlack = 180.0;
    static constexpr double refreshInterval = 2.0;

    JoinDetector(PresenceBackend& backend, SystemServices& services, QObject* parent = nullptr);

    // Takes a new snapshot when at least refreshInterval seconds have passed since the last one.
    void update(Instant now);
    // May start the one-off Zoom popover probe; its answer serves later calls.
    bool hasJoined(const Meeting& meeting);
    bool isPresenting() const { return snapshot_.presenting; }

    const MeetingPresence::Snapshot& snapshot() const { return snapshot_; }

private:
    bool startedInWindow(Instant started, const Meeting& meeting) const;
    void probeZoomIDs();
    void finishProbe(const QSet<QString>& ids);

    QPointer<PresenceBackend> backend_;
    SystemServices& services_;

    MeetingPresence::Snapshot snapshot_;
    Instant lastCheck_ = Instant::distantPast();
    bool isFirstCheck_ = true;
    std::map<JoinLink::Service, Instant> startedAt_;
    std::optional<Instant> unknownStartedAt_;
    // The microphone is read only while a meeting whose service's calls are seen that way is asked about.
    bool microphoneWanted_ = false;
    bool microphoneRead_ = false;
    std::optional<Instant> microphoneStartedAt_;
    std::optional<QSet<QString>> probedZoomIDs_;
    bool probeInFlight_ = false;
};
