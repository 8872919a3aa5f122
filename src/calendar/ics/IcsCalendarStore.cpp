#include "calendar/ics/IcsCalendarStore.h"

#include "calendar/ics/CalendarFeedFetcher.h"
#include "calendar/ics/IcsCalendar.h"
#include "calendar/ics/IcsTextGuard.h"
#include "common/BoundedFile.h"
#include "common/Settings.h"
#include "common/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSet>
#include <QThread>
#include <vector>

namespace {

const QStringList calendarFilePatterns{QStringLiteral("*.ics"), QStringLiteral("*.ICS")};

QStringList calendarFilesIn(const QString& folder) {
    QStringList files;
    const QDir directory(folder);
    for (const QFileInfo& entry :
         directory.entryInfoList(calendarFilePatterns, QDir::Files | QDir::Readable, QDir::Name)) {
        files.append(entry.absoluteFilePath());
    }
    return files;
}

} // namespace

QString IcsCalendarStore::defaultCacheFolder() {
    return XdgPaths::wendrelCacheFolder() + QStringLiteral("/calendars");
}

IcsCalendarStore::IcsCalendarStore(Settings& settings, Logger log, const QString& cacheFolder,
                                   QObject* parent)
    : CalendarStore(parent)
    , settings_(settings)
    , log_(log ? std::move(log) : Logger([](const QString&) {}))
    , threadSafeLog_([this](const QString& line) { this->log(line); })
    , fetcher_(new CalendarFeedFetcher(cacheFolder, threadSafeLog_, this)) {
    readSettings();
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &IcsCalendarStore::onPathChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &IcsCalendarStore::onPathChanged);
    connect(&settings_, &Settings::changed, this, &IcsCalendarStore::onSettingChanged);
    connect(fetcher_, &CalendarFeedFetcher::finished, this, [this](const QUrl& url, bool changedCopy) {
        if (changedCopy) {
            adoptParsedCopy(url);
            emit changed();
        }
    });
    connect(fetcher_, &CalendarFeedFetcher::idle, this, [this] {
        const bool found = readableSourceCount() > 0;
        const auto waiting = std::exchange(waitingForFeeds_, {});
        for (const auto& completion : waiting) {
            completion(found);
        }
        emit feedsSettled();
    });
    refetchTimer_.setInterval(feedRefetchMilliseconds);
    connect(&refetchTimer_, &QTimer::timeout, this, &IcsCalendarStore::refreshFeeds);
    refetchTimer_.start();
    watchSources();
    refreshFeeds();
}

IcsCalendarStore::~IcsCalendarStore() = default;

void IcsCalendarStore::readSettings() {
    const std::lock_guard lock(mutex_);
    sourceEntries_ = settings_.calendarSources();
    userAddresses_ = settings_.calendarUserAddresses();
}

void IcsCalendarStore::log(const QString& line) const {
    if (QThread::currentThread() == thread()) {
        log_(line);
        return;
    }
    // Whoever calls events() on another thread ends before the store does.
    QMetaObject::invokeMethod(
        const_cast<IcsCalendarStore*>(this), [this, line] { log_(line); }, Qt::QueuedConnection);
}

bool IcsCalendarStore::isNewProblem(const QString& key, const QString& problem) const {
    const std::lock_guard lock(mutex_);
    const auto found = reportedProblems_.constFind(key);
    if (found != reportedProblems_.constEnd() && *found == problem) {
        return false;
    }
    reportedProblems_.insert(key, problem);
    return true;
}

QList<CalendarSource> IcsCalendarStore::sources() const {
    QStringList entries;
    {
        const std::lock_guard lock(mutex_);
        entries = sourceEntries_;
    }
    QList<CalendarSource> result;
    for (const QString& entry : entries) {
        if (auto source = CalendarSource::fromSetting(entry)) {
            result.append(*source);
        } else if (!entry.trimmed().isEmpty() && isNewProblem(entry, QStringLiteral("unsupported"))) {
            log(QStringLiteral(
                    "Wendrel: calendar %1: skipped, neither a file, a folder nor an http, https or "
                    "webcal link")
                    .arg(CalendarSource::redacted(entry)));
        }
    }
    return result;
}

QString IcsCalendarStore::cacheFileFor(const CalendarSource& source) const {
    return fetcher_->cacheFileFor(source.url);
}

QString IcsCalendarStore::memoryKey(const QUrl& url) {
    return QStringLiteral("memory:") + url.toString(QUrl::FullyEncoded);
}

std::shared_ptr<const IcsCalendar> IcsCalendarStore::memoryCalendar(const CalendarSource& source) const {
    const QString key = memoryKey(source.url);
    QByteArray copy;
    {
        const std::lock_guard lock(mutex_);
        const auto held = memoryCopies_.constFind(key);
        if (held == memoryCopies_.constEnd()) {
            return nullptr;
        }
        const auto cached = parsed_.constFind(key);
        if (cached != parsed_.constEnd()) {
            return cached->calendar;
        }
        copy = *held;
    }
    auto calendar = IcsCalendar::parse(copy, source.displayName, threadSafeLog_);
    const std::lock_guard lock(mutex_);
    // A newer copy that came meanwhile keeps its own reading.
    if (memoryCopies_.value(key) == copy && !parsed_.contains(key)) {
        parsed_.insert(key, ParsedFile{{}, copy.size(), calendar});
    }
    return calendar;
}

void IcsCalendarStore::adoptParsedCopy(const QUrl& url) {
    const QString key = memoryKey(url);
    const auto calendar = fetcher_->parsedCopy(url);
    const std::optional<QByteArray> copy = fetcher_->memoryCopy(url);
    const QString file = fetcher_->cacheFileFor(url);
    const QFileInfo info(file);
    std::vector<std::shared_ptr<const IcsCalendar>> replaced;
    {
        const std::lock_guard lock(mutex_);
        replaced.push_back(parsed_.take(key).calendar);
        if (copy) {
            memoryCopies_.insert(key, *copy);
        } else {
            memoryCopies_.remove(key);
        }
        if (calendar && copy) {
            parsed_.insert(key, ParsedFile{{}, copy->size(), calendar});
        } else if (calendar) {
            replaced.push_back(parsed_.take(file).calendar);
            parsed_.insert(file, ParsedFile{info.lastModified(), info.size(), calendar});
        }
    }
    for (auto& old : replaced) {
        fetcher_->release(std::move(old));
    }
}

QStringList IcsCalendarStore::filesOf(const CalendarSource& source, QString* problem) const {
    if (source.kind == CalendarSource::Kind::link) {
        // Until the first fetch has answered there is no copy; a failed fetch is reported by the fetcher.
        const QString copy = cacheFileFor(source);
        return QFileInfo::exists(copy) ? QStringList{copy} : QStringList{};
    }
    const QFileInfo info(source.path);
    if (!info.exists()) {
        *problem = QStringLiteral("cannot be read (no such file or folder)");
        return {};
    }
    if (!info.isReadable()) {
        *problem = QStringLiteral("cannot be read (permission denied)");
        return {};
    }
    if (!info.isDir()) {
        return {info.absoluteFilePath()};
    }
    // A vdir: .ics files in the folder, or in its calendar folders one level down.
    QStringList files = calendarFilesIn(source.path);
    for (const QFileInfo& folder :
         QDir(source.path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
        files.append(calendarFilesIn(folder.absoluteFilePath()));
    }
    return files;
}

std::shared_ptr<const IcsCalendar> IcsCalendarStore::calendarAt(const QString& path,
                                                                const QString& displayName) const {
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    {
        const std::lock_guard lock(mutex_);
        const auto cached = parsed_.constFind(path);
        if (cached != parsed_.constEnd() && cached->modified == modified && cached->size == size) {
            return cached->calendar;
        }
    }
    const BoundedFile::Contents contents = BoundedFile::read(path, IcsTextGuard::maximumBytes);
    std::shared_ptr<const IcsCalendar> calendar;
    if (contents.bytes) {
        calendar = IcsCalendar::parse(*contents.bytes, displayName, threadSafeLog_);
    } else {
        log(QStringLiteral("Wendrel: calendar %1: cannot be read (%2)").arg(displayName, contents.problem));
    }
    // A reading of the file as it was before is read again at the next look, as its time or size differs.
    std::shared_ptr<const IcsCalendar> old;
    {
        const std::lock_guard lock(mutex_);
        old = parsed_.take(path).calendar;
        parsed_.insert(path, ParsedFile{modified, size, calendar});
    }
    // On this object's thread the old reading is let go of elsewhere; on another it is let go of here.
    if (QThread::currentThread() == thread()) {
        fetcher_->release(std::move(old));
    }
    return calendar;
}

void IcsCalendarStore::reportProblem(const CalendarSource& source, const QString& problem) const {
    if (isNewProblem(source.displayName, problem) && !problem.isEmpty()) {
        log(QStringLiteral("Wendrel: calendar %1: %2").arg(source.displayName, problem));
    }
}

bool IcsCalendarStore::isReadable(const CalendarSource& source) const {
    QString problem;
    const QStringList files = filesOf(source, &problem);
    reportProblem(source, problem);
    if (!problem.isEmpty()) {
        return false;
    }
    if (source.kind == CalendarSource::Kind::local && QFileInfo(source.path).isDir()) {
        return true;
    }
    if (source.kind == CalendarSource::Kind::link && memoryCalendar(source)) {
        return true;
    }
    for (const QString& file : files) {
        if (calendarAt(file, source.displayName)) {
            return true;
        }
    }
    return false;
}

int IcsCalendarStore::readableSourceCount() const {
    int count = 0;
    for (const CalendarSource& source : sources()) {
        if (isReadable(source)) {
            ++count;
        }
    }
    return count;
}

CalendarAccessStatus IcsCalendarStore::accessStatus() const {
    if (!settings_.calendarAccessGranted()) {
        return CalendarAccessStatus::notDetermined;
    }
    return readableSourceCount() > 0 ? CalendarAccessStatus::fullAccess : CalendarAccessStatus::denied;
}

void IcsCalendarStore::requestAccess(std::function<void(bool granted)> completion) {
    if (!completion) {
        completion = [](bool) {};
    }
    settings_.setCalendarAccessGranted(true);
    refreshFeeds();
    if (feedsPending()) {
        waitingForFeeds_.append(std::move(completion));
        return;
    }
    completion(readableSourceCount() > 0);
}

QList<CalendarEvent> IcsCalendarStore::events(Instant from, Instant to) {
    QStringList userAddresses;
    {
        const std::lock_guard lock(mutex_);
        userAddresses = userAddresses_;
    }
    QList<CalendarEvent> result;
    // A file reached twice (a source listed twice, a file inside a listed folder, a folder that links to
    // itself) is read once.
    QSet<QString> seen;
    for (const CalendarSource& source : sources()) {
        QString problem;
        const QStringList files = filesOf(source, &problem);
        reportProblem(source, problem);
        const bool isFolder = source.kind == CalendarSource::Kind::local && QFileInfo(source.path).isDir();
        if (source.kind == CalendarSource::Kind::link) {
            if (auto calendar = memoryCalendar(source)) {
                result.append(calendar->occurrences(from, to, userAddresses));
                continue;
            }
        }
        for (const QString& file : files) {
            const QString canonical = QFileInfo(file).canonicalFilePath();
            if (seen.contains(canonical.isEmpty() ? file : canonical)) {
                continue;
            }
            seen.insert(canonical.isEmpty() ? file : canonical);
            if (auto calendar = calendarAt(file, isFolder ? file : source.displayName)) {
                result.append(calendar->occurrences(from, to, userAddresses));
            }
        }
    }
    return result;
}

void IcsCalendarStore::refreshFeeds() {
    if (!settings_.calendarAccessGranted()) {
        return;
    }
    for (const CalendarSource& source : sources()) {
        if (source.kind == CalendarSource::Kind::link) {
            fetcher_->fetch(source.url, source.displayName);
        }
    }
}

bool IcsCalendarStore::feedsPending() const {
    return fetcher_->isBusy();
}

void IcsCalendarStore::setFeedTimeout(int milliseconds) {
    fetcher_->setTimeout(milliseconds);
}

void IcsCalendarStore::watchSources() {
    QSet<QString> wanted;
    for (const CalendarSource& source : sources()) {
        if (source.kind != CalendarSource::Kind::local) {
            continue;
        }
        const QFileInfo info(source.path);
        if (!info.exists()) {
            // Notices the file or folder when it appears.
            if (info.dir().exists()) {
                wanted.insert(info.dir().absolutePath());
            }
            continue;
        }
        wanted.insert(info.absoluteFilePath());
        if (info.isDir()) {
            QString ignored;
            for (const QString& file : filesOf(source, &ignored)) {
                wanted.insert(file);
                wanted.insert(QFileInfo(file).absolutePath());
            }
            for (const QFileInfo& folder :
                 QDir(source.path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable)) {
                wanted.insert(folder.absoluteFilePath());
            }
        }
    }
    QSet<QString> current;
    for (const QString& path : watcher_.files() + watcher_.directories()) {
        current.insert(path);
    }
    const QSet<QString> stale = current - wanted;
    const QSet<QString> fresh = wanted - current;
    if (!stale.isEmpty()) {
        watcher_.removePaths(QStringList(stale.begin(), stale.end()));
    }
    if (!fresh.isEmpty()) {
        watcher_.addPaths(QStringList(fresh.begin(), fresh.end()));
    }
}

void IcsCalendarStore::onPathChanged(const QString& path) {
    std::shared_ptr<const IcsCalendar> old;
    {
        const std::lock_guard lock(mutex_);
        old = parsed_.take(path).calendar;
    }
    fetcher_->release(std::move(old));
    // Editors often replace a file, which ends its watch: watch what is there now.
    watcher_.removePath(path);
    watchSources();
    emit changed();
}

void IcsCalendarStore::onSettingChanged(const QString& key) {
    if (key == QLatin1String(sourcesKey) || key == QLatin1String(userAddressesKey)) {
        readSettings();
    }
    if (key == QLatin1String(sourcesKey)) {
        watchSources();
        refreshFeeds();
        emit changed();
    } else if (key == QLatin1String(userAddressesKey) || key == QLatin1String(accessGrantedKey)) {
        emit changed();
    }
}
