#pragma once

#include "calendar/JoinLink.h"
#include "presence/PresenceBackend.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

// Looks at the running meeting applications and the microphone: which services are in a call, under
// which titles, and whether the user presents. Holds no state: every call reads the desktop afresh
// through the backend.
class MeetingPresence {
public:
    // The result of one probe.
    struct Snapshot {
        // One entry per service in a call: the titles seen for it (topic, window titles), possibly none.
        std::map<JoinLink::Service, QStringList> calls;
        // A meeting application runs and the microphone is in use, but no window can be read.
        bool unknownCall = false;
        // Screen sharing in Zoom or Teams, or a slide show.
        bool presenting = false;
        // Asked for only (Options): the microphone is in use while a browser or a meeting application
        // runs, a call that no window may name.
        bool microphoneCall = false;

        bool inAnyCall() const { return unknownCall || !calls.empty(); }
        bool operator==(const Snapshot&) const = default;
    };

    // Process names and window classes of the applications the probe knows.
    static const QStringList zoomAppNames;
    static const QStringList teamsAppNames;
    static const QStringList webexAppNames;
    static const QStringList slackAppNames;
    static const QStringList browserAppNames;
    static const QStringList slideshowAppNames;
    // Slide show applications whose untitled full-screen window is a running slide show.
    static const QStringList fullScreenSlideshowAppNames;

    static constexpr double titleMatchThreshold = 0.8;
    static constexpr int elementSearchDepth = 7;
    static constexpr int textCollectionDepth = 24;
    static constexpr int textCollectionBudget = 3000;
    // How long Zoom takes to open its meeting information popover after the button is pressed.
    static constexpr std::chrono::milliseconds popoverReadDelay{800};

    struct Options {
        // Whether to read the microphone for `Snapshot::microphoneCall`, for a meeting whose service's
        // calls are seen that way.
        bool microphoneCall = false;
    };

    static Snapshot snapshot(PresenceBackend& backend);
    static Snapshot snapshot(PresenceBackend& backend, Options options);

    // Whether a call title belongs to a meeting title, ignoring case, accents and runs of spaces; a call
    // title that is a shortened form of the meeting title matches too.
    static bool titlesMatch(const QString& meetingTitle, const QString& callTitle);

    // Presses Zoom's meeting information button, reads the meeting IDs from the popover that opens and
    // closes it again. The completion runs once, on the main thread, possibly before this returns.
    static void probeZoomMeetingIDs(PresenceBackend& backend, std::function<void(QSet<QString>)> completion);

    // The description of Zoom's meeting information button: the meeting topic.
    static std::optional<QString> zoomMeetingTopic(PresenceBackend& backend);
    static QStringList teamsCallTitles(PresenceBackend& backend, const RunningApp& teams);
    // The meeting IDs (9 to 11 digits, written with or without spaces) found in the texts.
    static QSet<QString> meetingIDs(const QStringList& texts);

    static bool isTrusted(PresenceBackend& backend) { return backend.isTrusted(); }
    static void requestAccess(PresenceBackend& backend) { backend.requestAccess(); }

    // Case and diacritic folding, whitespace runs collapsed to single spaces, ends trimmed.
    static QString normalize(const QString& text);

private:
    struct ServiceDetector;
    // The detectors of the services the probe recognises, in the order it reads them.
    static const std::vector<ServiceDetector>& serviceDetectors();
    // The detectors of a service of the table seen by its browser titles and its desktop clients.
    static void addTableDetectors(std::vector<ServiceDetector>& detectors, MeetingService service);
    // The names the probe asks for: the meeting applications, then the browsers, then the slide show
    // applications.
    static QStringList probedAppNames();

    static QStringList teamsCallTitles(const std::vector<PresenceElementPtr>& windows);
    static QStringList menuBarTitles(PresenceBackend& backend, const RunningApp& app);
    static bool zoomInMeeting(PresenceBackend& backend, const RunningApp& app,
                              const std::vector<PresenceElementPtr>& windows);
    static std::optional<QString> findDescription(const PresenceElement& element, const QString& identifier,
                                                  int depth);
    static PresenceElementPtr findElement(const PresenceElementPtr& element, const QString& identifier,
                                          int depth);
    static void collectTexts(const PresenceElement& element, int depth, QStringList& texts, int& budget);
    static std::size_t levenshtein(const std::vector<char32_t>& a, const std::vector<char32_t>& b);
};
