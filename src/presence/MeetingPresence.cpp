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

void append(QStringList& list, const QStringList& more) {
    list.append(more);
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

MeetingPresence::Snapshot MeetingPresence::snapshot(PresenceBackend& backend) {
    using Service = JoinLink::Service;

    QStringList allNames;
    for (const QStringList* names : {&zoomAppNames, &teamsAppNames, &webexAppNames, &slackAppNames,
                                     &browserAppNames, &slideshowAppNames}) {
        allNames.append(*names);
    }
    const std::vector<RunningApp> running = backend.runningApps(allNames);
    const auto appsNamed = [&](const QStringList& names) {
        std::vector<RunningApp> apps;
        for (const QString& name : names) {
            std::copy_if(running.begin(), running.end(), std::back_inserter(apps),
                         [&](const RunningApp& app) { return app.name == name; });
        }
        return apps;
    };
    const std::vector<RunningApp> zoomApps = appsNamed(zoomAppNames);
    const std::vector<RunningApp> teamsApps = appsNamed(teamsAppNames);
    const std::vector<RunningApp> webexApps = appsNamed(webexAppNames);
    const std::vector<RunningApp> slackApps = appsNamed(slackAppNames);
    const std::vector<RunningApp> browserApps = appsNamed(browserAppNames);

    Snapshot result;
    if (zoomApps.empty() && teamsApps.empty() && webexApps.empty() && slackApps.empty() &&
        browserApps.empty()) {
        return result;
    }

    if (!backend.isTrusted() && !backend.windowsReadable()) {
        const bool meetingAppRuns =
            !zoomApps.empty() || !teamsApps.empty() || !webexApps.empty() || !slackApps.empty();
        result.unknownCall = meetingAppRuns && backend.isMicrophoneInUse();
        return result;
    }

    const std::vector<AppWindows> zoom = withWindows(backend, zoomApps);
    const std::vector<AppWindows> teams = withWindows(backend, teamsApps);

    for (const std::vector<AppWindows>* group : {&zoom, &teams}) {
        for (const AppWindows& entry : *group) {
            for (const PresenceElementPtr& window : entry.windows) {
                const QString title = window->title().value_or(QString()).toLower();
                const QString identifier = window->identifier().value_or(QString()).toLower();
                if (containsAny(title, sharingTitleTexts, Qt::CaseSensitive) ||
                    identifier.contains(sharingIdentifierText)) {
                    result.presenting = true;
                    break;
                }
            }
            if (result.presenting) {
                break;
            }
        }
        if (result.presenting) {
            break;
        }
    }

    if (!result.presenting) {
        const std::vector<AppWindows> slideshows = withWindows(backend, appsNamed(slideshowAppNames));
        std::optional<std::vector<QSizeF>> screens;
        for (const AppWindows& entry : slideshows) {
            for (const PresenceElementPtr& window : entry.windows) {
                const QString title = window->title().value_or(QString());
                if (containsAny(title, slideshowTitleTexts, Qt::CaseInsensitive)) {
                    result.presenting = true;
                } else if (fullScreenSlideshowAppNames.contains(entry.app.name) && title.isEmpty()) {
                    if (const std::optional<QSizeF> size = window->size()) {
                        if (!screens) {
                            screens = backend.screenSizes();
                        }
                        result.presenting =
                            std::any_of(screens->begin(), screens->end(), [&](const QSizeF& screen) {
                                return screen.width() == size->width() && screen.height() == size->height();
                            });
                    }
                }
                if (result.presenting) {
                    break;
                }
            }
            if (result.presenting) {
                break;
            }
        }
    }

    for (const AppWindows& entry : zoom) {
        if (zoomInMeeting(backend, entry.app, entry.windows)) {
            const std::optional<QString> topic = zoomMeetingTopic(backend);
            result.calls[Service::zoom] = topic ? QStringList{*topic} : QStringList{};
            break;
        }
    }

    QStringList teamsTitles;
    for (const AppWindows& entry : teams) {
        append(teamsTitles, teamsCallTitles(entry.windows));
    }
    if (!teamsTitles.isEmpty()) {
        result.calls[Service::teams] = teamsTitles;
    }

    QStringList meetTitles;
    for (const AppWindows& entry : withWindows(backend, browserApps)) {
        for (const QString& title : windowTitles(entry.windows)) {
            if (title.startsWith(meetTitlePrefix) || meetCodePattern().match(title).hasMatch()) {
                meetTitles.append(title);
            }
        }
    }
    if (!meetTitles.isEmpty()) {
        result.calls[Service::meet] = meetTitles;
    }

    const bool microphoneInUse =
        (!webexApps.empty() || !slackApps.empty()) ? backend.isMicrophoneInUse() : false;

    QStringList webexTitles;
    for (const AppWindows& entry : withWindows(backend, webexApps)) {
        append(webexTitles, windowTitles(entry.windows));
    }
    const bool webexMeetingWindow =
        std::any_of(webexTitles.begin(), webexTitles.end(),
                    [](const QString& title) { return title.contains(webexCallText, Qt::CaseInsensitive); });
    if (webexMeetingWindow || (!webexApps.empty() && microphoneInUse)) {
        result.calls[Service::webex] = webexTitles;
    }

    QStringList slackTitles;
    for (const AppWindows& entry : withWindows(backend, slackApps)) {
        append(slackTitles, windowTitles(entry.windows));
    }
    if (std::any_of(slackTitles.begin(), slackTitles.end(), [](const QString& title) {
            return title.contains(slackHuddleText, Qt::CaseInsensitive);
        })) {
        result.calls[Service::slack] = slackTitles;
    }

    return result;
}

QStringList MeetingPresence::windowTitles(const std::vector<PresenceElementPtr>& windows) {
    QStringList titles;
    for (const PresenceElementPtr& window : windows) {
        if (const std::optional<QString> title = window->title()) {
            titles.append(*title);
        }
    }
    return titles;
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
