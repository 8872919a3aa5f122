#include "presence/MeetingPresence.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <map>

namespace {

const QString zoomMainWindowIdentifier = QStringLiteral("zm.meeting.window.main");
const QString zoomInfoButtonIdentifier = QStringLiteral("MeetingTopBarInfoButton");
const QStringList zoomMeetingWindowTitles = {QStringLiteral("Zoom Meeting"), QStringLiteral("Zoom Webinar")};
const QString zoomMeetingMenuTitle = QStringLiteral("Meeting");
const QStringList sharingTitleTexts = {QStringLiteral("sharing"), QStringLiteral("share toolbar")};
const QString sharingIdentifierText = QStringLiteral("share");
const QStringList slideshowTitleTexts = {QStringLiteral("slide show"), QStringLiteral("slideshow")};
const QString teamsTitleSuffix = QStringLiteral("Microsoft Teams");
const QString teamsTitleSeparator = QStringLiteral(" | ");
const QString meetTitlePrefix = QStringLiteral("Meet - ");
const QString webexCallText = QStringLiteral("meeting");
const QString slackHuddleText = QStringLiteral("huddle");

// Teams window titles that name a section of the application rather than a call.
const QSet<QString> teamsSections = {
    QStringLiteral("activity"),      QStringLiteral("chat"),
    QStringLiteral("teams"),         QStringLiteral("calendar"),
    QStringLiteral("calls"),         QStringLiteral("onedrive"),
    QStringLiteral("files"),         QStringLiteral("apps"),
    QStringLiteral("copilot"),       QStringLiteral("communities"),
    QStringLiteral("people"),        QStringLiteral("settings"),
    QStringLiteral("search"),        QStringLiteral("microsoft teams"),
    QStringLiteral("notifications"),
};

const QRegularExpression& meetCodePattern() {
    static const QRegularExpression pattern(QStringLiteral("\\b[a-z]{3}-[a-z]{4}-[a-z]{3}\\b"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& meetingIDPattern() {
    static const QRegularExpression pattern(QStringLiteral("\\d[\\d ]{7,14}\\d"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool containsAny(const QString& text, const QStringList& needles, Qt::CaseSensitivity sensitivity) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](const QString& needle) { return text.contains(needle, sensitivity); });
}

struct AppWindows {
    RunningApp app;
    std::vector<PresenceElementPtr> windows;
};

std::vector<AppWindows> withWindows(PresenceBackend& backend, const std::vector<RunningApp>& apps) {
    std::vector<AppWindows> result;
    result.reserve(apps.size());
    for (const RunningApp& app : apps) {
        result.push_back({app, backend.windows(app)});
    }
    return result;
}

QStringList windowTitles(const std::vector<PresenceElementPtr>& windows) {
    QStringList titles;
    for (const PresenceElementPtr& window : windows) {
        if (const std::optional<QString> title = window->title()) {
            titles.append(*title);
        }
    }
    return titles;
}

QStringList windowTitles(const std::vector<AppWindows>& apps) {
    QStringList titles;
    for (const AppWindows& entry : apps) {
        titles.append(windowTitles(entry.windows));
    }
    return titles;
}

bool anyTitleContains(const QStringList& titles, const QString& text) {
    return std::any_of(titles.begin(), titles.end(),
                       [&](const QString& title) { return title.contains(text, Qt::CaseInsensitive); });
}

bool showsScreenSharing(const std::vector<AppWindows>& apps) {
    for (const AppWindows& entry : apps) {
        for (const PresenceElementPtr& window : entry.windows) {
            const QString title = window->title().value_or(QString()).toLower();
            const QString identifier = window->identifier().value_or(QString()).toLower();
            if (containsAny(title, sharingTitleTexts, Qt::CaseSensitive) ||
                identifier.contains(sharingIdentifierText)) {
                return true;
            }
        }
    }
    return false;
}

// A window titled as a slide show, or an untitled full-screen window of an application that shows its
// slide shows that way.
bool showsSlideShow(PresenceBackend& backend, const std::vector<AppWindows>& apps) {
    std::optional<std::vector<QSizeF>> screens;
    for (const AppWindows& entry : apps) {
        for (const PresenceElementPtr& window : entry.windows) {
            const QString title = window->title().value_or(QString());
            if (containsAny(title, slideshowTitleTexts, Qt::CaseInsensitive)) {
                return true;
            }
            if (!MeetingPresence::fullScreenSlideshowAppNames.contains(entry.app.name) || !title.isEmpty()) {
                continue;
            }
            const std::optional<QSizeF> size = window->size();
            if (!size) {
                continue;
            }
            if (!screens) {
                screens = backend.screenSizes();
            }
            if (std::any_of(screens->begin(), screens->end(), [&](const QSizeF& screen) {
                    return screen.width() == size->width() && screen.height() == size->height();
                })) {
                return true;
            }
        }
    }
    return false;
}

// The user-perceived characters of a text, each as one number: its code point, or for a character made
// of several code points a number above the Unicode range shared by both texts being compared.
std::vector<char32_t> characterKeys(const QString& text, std::map<QString, char32_t>& clusters) {
    std::vector<char32_t> keys;
    keys.reserve(static_cast<std::size_t>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QStringView cluster = QStringView(text).mid(start, end - start);
        const bool singleCodePoint =
            cluster.size() == 1 ||
            (cluster.size() == 2 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate());
        if (singleCodePoint) {
            keys.push_back(cluster.size() == 1 ? cluster[0].unicode()
                                               : QChar::surrogateToUcs4(cluster[0], cluster[1]));
        } else {
            const auto [found, inserted] =
                clusters.try_emplace(cluster.toString(), static_cast<char32_t>(0x110000 + clusters.size()));
            keys.push_back(found->second);
        }
        start = end;
    }
    return keys;
}

} // namespace

const QStringList MeetingPresence::zoomAppNames = {QStringLiteral("zoom")};
const QStringList MeetingPresence::teamsAppNames = {QStringLiteral("teams-for-linux"),
                                                    QStringLiteral("teams")};
const QStringList MeetingPresence::webexAppNames = {QStringLiteral("webex"),
                                                    QStringLiteral("CiscoCollabHost")};
const QStringList MeetingPresence::slackAppNames = {QStringLiteral("slack")};
const QStringList MeetingPresence::browserAppNames = {
    QStringLiteral("google-chrome"),  QStringLiteral("chrome"),      QStringLiteral("chromium"),
    QStringLiteral("firefox"),        QStringLiteral("firefox-esr"), QStringLiteral("brave"),
    QStringLiteral("microsoft-edge"), QStringLiteral("vivaldi"),     QStringLiteral("opera"),
};
const QStringList MeetingPresence::slideshowAppNames = {QStringLiteral("soffice.bin")};
const QStringList MeetingPresence::fullScreenSlideshowAppNames = {QStringLiteral("soffice.bin")};

// How the probe recognises a call of one service in the windows of its applications.
struct MeetingPresence::ServiceDetector {
    // What a detector may use besides the windows.
    struct Probe {
        PresenceBackend& backend;
        bool microphoneInUse;
    };

    JoinLink::Service service;
    QStringList appNames;
    // False for a service used in a browser: a browser running says nothing about a call.
    bool ownApplication;
    // Whether its windows can show that the user shares the screen; they are read before the other
    // services' windows.
    bool showsScreenSharing;
    // Whether the probe reads the microphone, once, before the windows of this service when it runs.
    bool readsMicrophone;
    // The titles of the call, when the applications' windows show one.
    std::function<std::optional<QStringList>(const Probe& probe, const std::vector<AppWindows>& apps)>
        callTitles;
};

void MeetingPresence::addTableDetectors(std::vector<ServiceDetector>& detectors, MeetingService service) {
    const CallDetection& detection = service.detection();
    if (!detection.clients.isEmpty()) {
        const QStringList marks = detection.clientTitles;
        detectors.push_back(
            {.service = service,
             .appNames = detection.clients,
             .ownApplication = true,
             .showsScreenSharing = false,
             .readsMicrophone = marks.isEmpty(),
             .callTitles = [marks](const ServiceDetector::Probe& probe,
                                   const std::vector<AppWindows>& apps) -> std::optional<QStringList> {
                 const QStringList titles = windowTitles(apps);
                 if (marks.isEmpty()) {
                     return probe.microphoneInUse ? std::optional(titles) : std::nullopt;
                 }
                 QStringList calls;
                 for (const QString& title : titles) {
                     if (containsAny(title, marks, Qt::CaseInsensitive)) {
                         calls.append(title);
                     }
                 }
                 return calls.isEmpty() ? std::nullopt : std::optional(calls);
             }});
    }
    if (!detection.browserTitles.isEmpty()) {
        const QStringList marks = detection.browserTitles;
        detectors.push_back(
            {.service = service,
             .appNames = browserAppNames,
             .ownApplication = false,
             .showsScreenSharing = false,
             .readsMicrophone = false,
             .callTitles = [marks](const ServiceDetector::Probe&,
                                   const std::vector<AppWindows>& apps) -> std::optional<QStringList> {
                 QStringList calls;
                 for (const QString& title : windowTitles(apps)) {
                     if (containsAny(title, marks, Qt::CaseInsensitive)) {
                         calls.append(title);
                     }
                 }
                 return calls.isEmpty() ? std::nullopt : std::optional(calls);
             }});
    }
}

const std::vector<MeetingPresence::ServiceDetector>& MeetingPresence::serviceDetectors() {
    using Service = JoinLink::Service;
    using Probe = ServiceDetector::Probe;
    static const std::vector<ServiceDetector> detectors = [] {
        std::vector<ServiceDetector> list = {
            {.service = Service::zoom,
             .appNames = zoomAppNames,
             .ownApplication = true,
             .showsScreenSharing = true,
             .readsMicrophone = false,
             .callTitles = [](const Probe& probe,
                              const std::vector<AppWindows>& apps) -> std::optional<QStringList> {
                 for (const AppWindows& entry : apps) {
                     if (zoomInMeeting(probe.backend, entry.app, entry.windows)) {
                         const std::optional<QString> topic = zoomMeetingTopic(probe.backend);
                         return topic ? QStringList{*topic} : QStringList{};
                     }
                 }
                 return std::nullopt;
             }},
            {.service = Service::teams,
             .appNames = teamsAppNames,
             .ownApplication = true,
             .showsScreenSharing = true,
             .readsMicrophone = false,
             .callTitles = [](const Probe&,
                              const std::vector<AppWindows>& apps) -> std::optional<QStringList> {
                 QStringList titles;
                 for (const AppWindows& entry : apps) {
                     titles.append(teamsCallTitles(entry.windows));
                 }
                 return titles.isEmpty() ? std::nullopt : std::optional(titles);
             }},
            {.service = Service::meet,
             .appNames = browserAppNames,
             .ownApplication = false,
             .showsScreenSharing = false,
             .readsMicrophone = false,
             .callTitles = [](const Probe&,
                              const std::vector<AppWindows>& apps) -> std::optional<QStringList> {
                 QStringList titles;
                 for (const QString& title : windowTitles(apps)) {
                     if (title.startsWith(meetTitlePrefix) || meetCodePattern().match(title).hasMatch()) {
                         titles.append(title);
                     }
                 }
                 return titles.isEmpty() ? std::nullopt : std::optional(titles);
             }},
            {.service = Service::webex,
             .appNames = webexAppNames,
             .ownApplication = true,
             .showsScreenSharing = false,
             .readsMicrophone = true,
             .callTitles = [](const Probe& probe,
                              const std::vector<AppWindows>& apps) -> std::optional<QStringList> {
                 const QStringList titles = windowTitles(apps);
                 if (anyTitleContains(titles, webexCallText) || probe.microphoneInUse) {
                     return titles;
                 }
                 return std::nullopt;
             }},
            {.service = Service::slack,
             .appNames = slackAppNames,
             .ownApplication = true,
             .showsScreenSharing = false,
             .readsMicrophone = true,
             .callTitles = [](const Probe&,
                              const std::vector<AppWindows>& apps) -> std::optional<QStringList> {
                 const QStringList titles = windowTitles(apps);
                 return anyTitleContains(titles, slackHuddleText) ? std::optional(titles) : std::nullopt;
             }},
        };
        // The other services of the table, seen the same way each.
        for (const MeetingService service : MeetingService::all()) {
            if (service.order() > Service::slack.order()) {
                addTableDetectors(list, service);
            }
        }
        return list;
    }();
    return detectors;
}

QStringList MeetingPresence::probedAppNames() {
    QStringList names;
    for (const bool ownApplication : {true, false}) {
        for (const ServiceDetector& detector : serviceDetectors()) {
            if (detector.ownApplication == ownApplication) {
                names.append(detector.appNames);
            }
        }
    }
    names.append(slideshowAppNames);
    // Several services are seen in the browsers.
    names.removeDuplicates();
    return names;
}

MeetingPresence::Snapshot MeetingPresence::snapshot(PresenceBackend& backend) {
    return snapshot(backend, Options{});
}

MeetingPresence::Snapshot MeetingPresence::snapshot(PresenceBackend& backend, Options options) {
    struct RunningService {
        const ServiceDetector& detector;
        std::vector<RunningApp> apps;
        std::optional<std::vector<AppWindows>> windows;
    };

    const std::vector<RunningApp> running = backend.runningApps(probedAppNames());
    const auto appsNamed = [&](const QStringList& names) {
        std::vector<RunningApp> apps;
        for (const QString& name : names) {
            std::copy_if(running.begin(), running.end(), std::back_inserter(apps),
                         [&](const RunningApp& app) { return app.name == name; });
        }
        return apps;
    };
    std::vector<RunningService> services;
    for (const ServiceDetector& detector : serviceDetectors()) {
        services.push_back({detector, appsNamed(detector.appNames), std::nullopt});
    }

    Snapshot result;
    if (std::all_of(services.begin(), services.end(),
                    [](const RunningService& service) { return service.apps.empty(); })) {
        return result;
    }

    if (!backend.isTrusted() && !backend.windowsReadable()) {
        const bool meetingAppRuns =
            std::any_of(services.begin(), services.end(), [](const RunningService& service) {
                return service.detector.ownApplication && !service.apps.empty();
            });
        const bool microphoneInUse =
            (meetingAppRuns || options.microphoneCall) && backend.isMicrophoneInUse();
        result.unknownCall = meetingAppRuns && microphoneInUse;
        result.microphoneCall = options.microphoneCall && microphoneInUse;
        return result;
    }

    for (RunningService& service : services) {
        if (service.detector.showsScreenSharing) {
            service.windows = withWindows(backend, service.apps);
        }
    }
    result.presenting = std::any_of(services.begin(), services.end(),
                                    [](const RunningService& service) {
                                        return service.windows && showsScreenSharing(*service.windows);
                                    }) ||
                        showsSlideShow(backend, withWindows(backend, appsNamed(slideshowAppNames)));

    std::optional<bool> microphoneInUse;
    for (RunningService& service : services) {
        if (service.apps.empty()) {
            continue;
        }
        if (service.detector.readsMicrophone && !microphoneInUse) {
            microphoneInUse = backend.isMicrophoneInUse();
        }
        if (!service.windows) {
            service.windows = withWindows(backend, service.apps);
        }
        const ServiceDetector::Probe probe{backend, microphoneInUse.value_or(false)};
        if (std::optional<QStringList> titles = service.detector.callTitles(probe, *service.windows)) {
            // A service seen both in a browser and in its client keeps the titles of both.
            result.calls[service.detector.service].append(std::move(*titles));
        }
    }
    if (options.microphoneCall) {
        if (!microphoneInUse) {
            microphoneInUse = backend.isMicrophoneInUse();
        }
        result.microphoneCall = *microphoneInUse;
    }
    return result;
}

QStringList MeetingPresence::menuBarTitles(PresenceBackend& backend, const RunningApp& app) {
    QStringList titles;
    const PresenceElementPtr menuBar = backend.menuBar(app);
    if (!menuBar) {
        return titles;
    }
    for (const PresenceElementPtr& menu : menuBar->children()) {
        if (const std::optional<QString> title = menu->title()) {
            titles.append(*title);
        }
    }
    return titles;
}

bool MeetingPresence::zoomInMeeting(PresenceBackend& backend, const RunningApp& app,
                                    const std::vector<PresenceElementPtr>& windows) {
    for (const PresenceElementPtr& window : windows) {
        if (window->identifier() == zoomMainWindowIdentifier) {
            return true;
        }
        const std::optional<QString> title = window->title();
        if (title && zoomMeetingWindowTitles.contains(*title)) {
            return true;
        }
    }
    return menuBarTitles(backend, app).contains(zoomMeetingMenuTitle);
}

std::optional<QString> MeetingPresence::zoomMeetingTopic(PresenceBackend& backend) {
    for (const RunningApp& app : backend.runningApps(zoomAppNames)) {
        for (const PresenceElementPtr& window : backend.windows(app)) {
            if (window->identifier() != zoomMainWindowIdentifier) {
                continue;
            }
            if (std::optional<QString> topic = findDescription(*window, zoomInfoButtonIdentifier, 0)) {
                return topic;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> MeetingPresence::findDescription(const PresenceElement& element,
                                                        const QString& identifier, int depth) {
    if (depth > elementSearchDepth) {
        return std::nullopt;
    }
    if (element.identifier() == identifier) {
        return element.description();
    }
    for (const PresenceElementPtr& child : element.children()) {
        if (std::optional<QString> found = findDescription(*child, identifier, depth + 1)) {
            return found;
        }
    }
    return std::nullopt;
}

PresenceElementPtr MeetingPresence::findElement(const PresenceElementPtr& element, const QString& identifier,
                                                int depth) {
    if (depth > elementSearchDepth) {
        return nullptr;
    }
    if (element->identifier() == identifier) {
        return element;
    }
    for (const PresenceElementPtr& child : element->children()) {
        if (PresenceElementPtr found = findElement(child, identifier, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

QStringList MeetingPresence::teamsCallTitles(PresenceBackend& backend, const RunningApp& teams) {
    return teamsCallTitles(backend.windows(teams));
}

QStringList MeetingPresence::teamsCallTitles(const std::vector<PresenceElementPtr>& windows) {
    QStringList titles;
    for (const QString& title : windowTitles(windows)) {
        if (!title.endsWith(teamsTitleSuffix) || !title.contains(teamsTitleSeparator)) {
            continue;
        }
        const QString name = title.section(teamsTitleSeparator, 0, 0).trimmed();
        if (name.isEmpty() || teamsSections.contains(name.toLower())) {
            continue;
        }
        titles.append(name);
    }
    return titles;
}

void MeetingPresence::probeZoomMeetingIDs(PresenceBackend& backend,
                                          std::function<void(QSet<QString>)> completion) {
    for (const RunningApp& app : backend.runningApps(zoomAppNames)) {
        for (const PresenceElementPtr& window : backend.windows(app)) {
            if (window->identifier() != zoomMainWindowIdentifier) {
                continue;
            }
            const PresenceElementPtr button = findElement(window, zoomInfoButtonIdentifier, 0);
            if (!button) {
                continue;
            }
            button->press();
            const QPointer<PresenceBackend> weakBackend(&backend);
            QTimer::singleShot(popoverReadDelay, [weakBackend, button, completion = std::move(completion)] {
                QStringList texts;
                if (weakBackend) {
                    for (const RunningApp& zoom : weakBackend->runningApps(zoomAppNames)) {
                        int budget = textCollectionBudget;
                        for (const PresenceElementPtr& zoomWindow : weakBackend->windows(zoom)) {
                            collectTexts(*zoomWindow, 0, texts, budget);
                        }
                    }
                }
                button->press();
                completion(meetingIDs(texts));
            });
            return;
        }
    }
    completion({});
}

void MeetingPresence::collectTexts(const PresenceElement& element, int depth, QStringList& texts,
                                   int& budget) {
    if (depth > textCollectionDepth || budget < 1) {
        return;
    }
    --budget;
    for (const std::optional<QString>& text : {element.value(), element.title(), element.description()}) {
        if (text && !text->isEmpty()) {
            texts.append(*text);
        }
    }
    for (const PresenceElementPtr& child : element.children()) {
        collectTexts(*child, depth + 1, texts, budget);
    }
}

QSet<QString> MeetingPresence::meetingIDs(const QStringList& texts) {
    QSet<QString> ids;
    if (!meetingIDPattern().isValid()) {
        return ids;
    }
    for (const QString& text : texts) {
        QRegularExpressionMatchIterator matches = meetingIDPattern().globalMatch(text);
        while (matches.hasNext()) {
            const QString match = matches.next().captured();
            QString digits;
            for (const QChar c : match) {
                if (c.isDigit()) {
                    digits.append(c);
                }
            }
            if (digits.size() >= 9 && digits.size() <= 11) {
                ids.insert(digits);
            }
        }
    }
    return ids;
}

QString MeetingPresence::normalize(const QString& text) {
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    bool pendingSpace = false;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t codePoint = decomposed[i].unicode();
        qsizetype units = 1;
        if (decomposed[i].isHighSurrogate() && i + 1 < decomposed.size() &&
            decomposed[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(decomposed[i], decomposed[i + 1]);
            units = 2;
        }
        if (QChar::category(codePoint) == QChar::Mark_NonSpacing) {
            i += units - 1;
            continue;
        }
        if (QChar::isSpace(codePoint)) {
            pendingSpace = !folded.isEmpty();
            continue;
        }
        if (pendingSpace) {
            folded.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        folded.append(QStringView(decomposed).mid(i, units));
        i += units - 1;
    }
    return folded.normalized(QString::NormalizationForm_C);
}

bool MeetingPresence::titlesMatch(const QString& meetingTitle, const QString& callTitle) {
    std::map<QString, char32_t> clusters;
    std::vector<char32_t> a = characterKeys(normalize(meetingTitle), clusters);
    const std::vector<char32_t> b = characterKeys(normalize(callTitle), clusters);
    if (a.size() <= 2 || b.size() <= 2) {
        return false;
    }
    if (b.size() < a.size()) {
        a.resize(b.size());
    }
    const double distance = static_cast<double>(levenshtein(a, b));
    const double longest = static_cast<double>(std::max(a.size(), b.size()));
    return 1.0 - distance / longest >= titleMatchThreshold;
}

std::size_t MeetingPresence::levenshtein(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        const char32_t character = a[i - 1];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (character == b[j - 1] ? 0 : 1);
            const std::size_t insertionOrDeletion = std::min(previous[j], current[j - 1]) + 1;
            current[j] = std::min(substitution, insertionOrDeletion);
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}
