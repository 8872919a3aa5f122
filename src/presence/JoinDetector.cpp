#include "presence/JoinDetector.h"

#include "common/SystemServices.h"

#include <algorithm>
#include <utility>

namespace {

// ["123456789", "987654321"]: the IDs quoted, sorted so that the line reads the same every time.
QString describe(const QSet<QString>& ids) {
    QStringList sorted(ids.begin(), ids.end());
    sorted.sort();
    for (QString& id : sorted) {
        id = QLatin1Char('"') + id + QLatin1Char('"');
    }
    return QLatin1Char('[') + sorted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

JoinDetector::JoinDetector(PresenceBackend& backend, SystemServices& services, QObject* parent)
    : QObject(parent)
    , backend_(&backend)
    , services_(services) {}

void JoinDetector::update(Instant now) {
    if (now - lastCheck_ < refreshInterval) {
        return;
    }
    lastCheck_ = now;
    const bool readMicrophone = std::exchange(microphoneWanted_, false);
    snapshot_ = backend_ ? MeetingPresence::snapshot(*backend_, {.microphoneCall = readMicrophone})
                         : MeetingPresence::Snapshot{};

    // A call already running when the program looks for the first time has no known start.
    const Instant reference = isFirstCheck_ ? Instant::distantPast() : now;
    isFirstCheck_ = false;

    for (const JoinLink::Service service : MeetingService::all()) {
        if (snapshot_.calls.contains(service)) {
            startedAt_.try_emplace(service, reference);
        } else {
            startedAt_.erase(service);
        }
    }
    if (snapshot_.unknownCall) {
        if (!unknownStartedAt_) {
            unknownStartedAt_ = reference;
        }
    } else {
        unknownStartedAt_.reset();
    }
    if (!snapshot_.calls.contains(JoinLink::Service::zoom)) {
        probedZoomIDs_.reset();
    }
    // A microphone already in use when it is first read has no known start either.
    if (snapshot_.microphoneCall) {
        if (!microphoneStartedAt_) {
            microphoneStartedAt_ = microphoneRead_ ? reference : Instant::distantPast();
        }
    } else {
        microphoneStartedAt_.reset();
    }
    microphoneRead_ = readMicrophone;
}

bool JoinDetector::startedInWindow(Instant started, const Meeting& meeting) const {
    return meeting.start - earlyJoinSlack <= started &&
           started <= meeting.start + CalendarMonitor::criticalWindow;
}

bool JoinDetector::hasJoined(const Meeting& meeting) {
    using Service = JoinLink::Service;
    std::vector<Service> candidates;
    if (meeting.joinLink) {
        candidates.push_back(meeting.joinLink->service());
    } else {
        // Without a link, the calls of the five services the program has always known count; the others'
        // names in a window title say too little without a link that names them.
        for (const Service service : MeetingService::all()) {
            if (service.order() <= Service::slack.order()) {
                candidates.push_back(service);
            }
        }
    }

    for (const Service service : candidates) {
        const auto call = snapshot_.calls.find(service);
        if (call == snapshot_.calls.end()) {
            continue;
        }
        const QStringList& titles = call->second;
        const bool titleMatch = std::any_of(titles.begin(), titles.end(), [&](const QString& title) {
            return MeetingPresence::titlesMatch(meeting.title, title);
        });

        if (service == Service::teams) {
            if (titleMatch) {
                return true;
            }
            continue;
        }
        if (service == Service::meet && meeting.joinLink) {
            if (const std::optional<QString> code = meeting.joinLink->meetCode()) {
                if (std::any_of(titles.begin(), titles.end(),
                                [&](const QString& title) { return title.toLower().contains(*code); })) {
                    return true;
                }
                continue;
            }
        }

        if (titleMatch) {
            return true;
        }
        const auto started = startedAt_.find(service);
        if (started != startedAt_.end() && startedInWindow(started->second, meeting)) {
            return true;
        }
        if (service == Service::zoom && meeting.joinLink) {
            if (const std::optional<QString> id = meeting.joinLink->zoomMeetingID()) {
                if (probedZoomIDs_) {
                    return probedZoomIDs_->contains(*id);
                }
                if (!probeInFlight_) {
                    probeZoomIDs();
                }
            }
        }
    }

    // A service whose calls no window may show: the microphone taken while a browser or its client runs.
    if (meeting.joinLink && meeting.joinLink->service().detection().microphoneFallback) {
        microphoneWanted_ = true;
        if (microphoneStartedAt_ && startedInWindow(*microphoneStartedAt_, meeting)) {
            return true;
        }
    }

    return unknownStartedAt_ && startedInWindow(*unknownStartedAt_, meeting);
}

void JoinDetector::probeZoomIDs() {
    if (!backend_) {
        return;
    }
    probeInFlight_ = true;
    const QPointer<JoinDetector> self(this);
    MeetingPresence::probeZoomMeetingIDs(*backend_, [self](const QSet<QString>& ids) {
        if (JoinDetector* detector = self.data()) {
            detector->finishProbe(ids);
        }
    });
}

void JoinDetector::finishProbe(const QSet<QString>& ids) {
    probedZoomIDs_ = ids;
    probeInFlight_ = false;
    services_.log(QStringLiteral("Wendrel: Zoom meeting IDs from info popover: ") + describe(ids));
}
