#include "calendar/ics/CalendarSourcesModel.h"

#include "calendar/ics/CalendarFeedFetcher.h"
#include "calendar/ics/CalendarLinkCheck.h"
#include "calendar/ics/CalendarSource.h"
#include "calendar/ics/IcsCalendar.h"
#include "common/BoundedFile.h"
#include "common/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>
#include <memory>

namespace {

// "1 event", "3 events".
QString counted(int count, const QString& noun) {
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

CalendarSourcesModel::CalendarSourcesModel(Settings& settings, const QString& feedCacheFolder,
                                           Chooser chooser, AddressGuess guessAddresses, QObject* parent)
    : QAbstractListModel(parent)
    , settings_(settings)
    , entries_(settings.calendarSources())
    , chooser_(std::move(chooser))
    , guessAddresses_(std::move(guessAddresses))
    // Only to find the copies the calendar store keeps of the links; it fetches nothing.
    , cache_(new CalendarFeedFetcher(feedCacheFolder, {}, this))
    , check_(new CalendarLinkCheck(this)) {
    connect(&settings_, &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SettingsKeys::calendarSources)) {
            resetRows();
        } else if (key == QLatin1String(SettingsKeys::calendarUserAddresses)) {
            emit addressesChanged();
        }
    });
}

CalendarSourcesModel::~CalendarSourcesModel() = default;

void CalendarSourcesModel::setDesktopCalendars(QObject* model) {
    if (model != nullptr) {
        model->setParent(this);
    }
    desktopCalendars_ = model;
}

void CalendarSourcesModel::setLinkTimeout(int milliseconds) {
    check_->setTimeout(milliseconds);
}

CalendarSourcesModel::LocalState CalendarSourcesModel::readLocalState(const CalendarSource& source) {
    const QFileInfo info(source.path);
    if (!info.exists()) {
        return {QStringLiteral("Cannot be read: no such file or folder")};
    }
    if (!info.isReadable()) {
        return {QStringLiteral("Cannot be read: permission denied")};
    }
    if (info.isDir()) {
        const int files = int(QDir(source.path)
                                  .entryList({QStringLiteral("*.ics"), QStringLiteral("*.ICS")}, QDir::Files)
                                  .size());
        return {files > 0 ? QStringLiteral("Readable, ") + counted(files, QStringLiteral("calendar file"))
                          : QStringLiteral("Readable, calendar folders inside"),
                false};
    }
    const BoundedFile::Contents contents = BoundedFile::read(source.path, maximumFileBytes);
    if (!contents.bytes) {
        return {QStringLiteral("Cannot be read: ") + contents.problem};
    }
    const auto calendar = IcsCalendar::parse(*contents.bytes, source.displayName, nullptr);
    if (!calendar) {
        return {QStringLiteral("Cannot be read: not a calendar (iCalendar) file")};
    }
    return {QStringLiteral("Readable, ") + counted(calendar->eventCount(), QStringLiteral("event")), false};
}

QString CalendarSourcesModel::localState(const CalendarSource& source, bool* failed) const {
    const auto known = localStates_.constFind(source.path);
    if (known != localStates_.cend()) {
        *failed = known->failed;
        return known->text;
    }
    *failed = false;
    if (!pendingStates_.contains(source.path)) {
        startReading(source);
    }
    return QStringLiteral("Checking…");
}

void CalendarSourcesModel::startReading(const CalendarSource& source) const {
    pendingStates_.insert(source.path);
    auto promise = std::make_shared<QPromise<LocalState>>();
    // A child of the model: an answer that arrives after the model is gone is dropped with it.
    auto* self = const_cast<CalendarSourcesModel*>(this);
    auto* answer = new QFutureWatcher<LocalState>(self);
    connect(answer, &QFutureWatcherBase::finished, self,
            [self, answer, path = source.path, generation = statesGeneration_] {
                self->localStateRead(path, generation, answer->result());
                answer->deleteLater();
            });
    answer->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, source] {
        promise->addResult(readLocalState(source));
        promise->finish();
    });
}

void CalendarSourcesModel::localStateRead(const QString& path, quint64 generation, const LocalState& state) {
    if (generation != statesGeneration_) {
        return;
    }
    pendingStates_.remove(path);
    localStates_.insert(path, state);
    for (int row = 0; row < entries_.size(); ++row) {
        const auto source = CalendarSource::fromSetting(entries_.at(row));
        if (source && source->kind == CalendarSource::Kind::local && source->path == path) {
            emit dataChanged(index(row), index(row), {StateRole, FailedRole});
        }
    }
    emit sourcesChanged();
}

void CalendarSourcesModel::forgetLocalStates() {
    ++statesGeneration_;
    localStates_.clear();
    pendingStates_.clear();
}

QString CalendarSourcesModel::shownName(const QString& entry) const {
    const auto source = CalendarSource::fromSetting(entry);
    if (!source) {
        return entry;
    }
    QString name = source->displayName;
    if (source->kind == CalendarSource::Kind::local && name.startsWith(QDir::homePath() + QLatin1Char('/'))) {
        name = QLatin1Char('~') + name.mid(QDir::homePath().size());
    }
    return name;
}

QString CalendarSourcesModel::kind(const QString& entry) const {
    const auto source = CalendarSource::fromSetting(entry);
    if (source && source->kind == CalendarSource::Kind::link) {
        return QStringLiteral("link");
    }
    return source && QFileInfo(source->path).isDir() ? QStringLiteral("folder") : QStringLiteral("file");
}

QString CalendarSourcesModel::state(const QString& entry, bool* failed) const {
    const auto source = CalendarSource::fromSetting(entry);
    if (!source) {
        *failed = true;
        return QStringLiteral("Not a file, folder or link");
    }
    if (source->kind != CalendarSource::Kind::link) {
        return localState(*source, failed);
    }
    const QString problem = linkProblems_.value(source->url);
    *failed = !problem.isEmpty();
    if (*failed) {
        return QStringLiteral("Last fetch failed: ") + problem;
    }
    const QFileInfo copy(cache_->cacheFileFor(source->url));
    if (copy.exists()) {
        return QStringLiteral("Last fetched ") +
               QLocale().toString(copy.lastModified(), QLocale::ShortFormat);
    }
    return QStringLiteral("Not fetched yet");
}

int CalendarSourcesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant CalendarSourcesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QString& entry = entries_.at(index.row());
    bool failed = false;
    switch (role) {
    case NameRole:
        return shownName(entry);
    case KindRole:
        return kind(entry);
    case StateRole:
        return state(entry, &failed);
    case FailedRole:
        state(entry, &failed);
        return failed;
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarSourcesModel::roleNames() const {
    return {{NameRole, "name"}, {KindRole, "kind"}, {StateRole, "state"}, {FailedRole, "failed"}};
}

void CalendarSourcesModel::resetRows() {
    beginResetModel();
    entries_ = settings_.calendarSources();
    forgetLocalStates();
    endResetModel();
    emit sourcesChanged();
}

void CalendarSourcesModel::statesChanged() {
    if (!entries_.isEmpty()) {
        emit dataChanged(index(0), index(int(entries_.size()) - 1));
    }
    emit sourcesChanged();
}

void CalendarSourcesModel::addPath(const QString& path) {
    addPathTo(settings_, path);
}

void CalendarSourcesModel::addPathTo(Settings& settings, const QString& path) {
    const auto source = CalendarSource::fromSetting(path);
    if (path.trimmed().isEmpty() || !source || source->kind != CalendarSource::Kind::local) {
        return;
    }
    QStringList entries = settings.calendarSources();
    for (const QString& entry : entries) {
        if (CalendarSource::fromSetting(entry) == source) {
            return;
        }
    }
    entries.append(source->path);
    settings.setCalendarSources(entries);
}

void CalendarSourcesModel::setLinkProblem(const QString& problem) {
    if (linkProblem_ == problem) {
        return;
    }
    linkProblem_ = problem;
    emit linkProblemChanged();
}

void CalendarSourcesModel::startCheck() {
    if (pendingChecks_++ == 0) {
        emit checkingChanged();
    }
}

void CalendarSourcesModel::endCheck() {
    if (--pendingChecks_ == 0) {
        emit checkingChanged();
    }
}

void CalendarSourcesModel::addLink(const QString& text) {
    const QString link = text.trimmed();
    const auto source = CalendarSource::fromSetting(link);
    if (!source || source->kind != CalendarSource::Kind::link) {
        setLinkProblem(QStringLiteral("Not a link: it must start with http://, https:// or webcal://"));
        return;
    }
    for (const QString& entry : settings_.calendarSources()) {
        if (CalendarSource::fromSetting(entry) == source) {
            setLinkProblem(QStringLiteral("This calendar is listed already"));
            return;
        }
    }
    setLinkProblem(QString());
    startCheck();
    QPointer<CalendarSourcesModel> self(this);
    check_->check(source->url, [self, link, url = source->url](const QString& problem) {
        if (!self) {
            return;
        }
        self->endCheck();
        if (!problem.isEmpty()) {
            self->setLinkProblem(QStringLiteral("Not added: ") + problem);
            return;
        }
        self->linkProblems_.remove(url);
        QStringList entries = self->settings_.calendarSources();
        entries.append(link);
        self->settings_.setCalendarSources(entries);
    });
}

void CalendarSourcesModel::remove(int index) {
    QStringList entries = settings_.calendarSources();
    if (index < 0 || index >= entries.size()) {
        return;
    }
    entries.removeAt(index);
    settings_.setCalendarSources(entries);
}

void CalendarSourcesModel::chooseFile() {
    if (chooser_) {
        chooser_(false, [self = QPointer(this)](const QString& path) {
            if (self) {
                self->addPath(path);
            }
        });
    }
}

void CalendarSourcesModel::chooseFolder() {
    if (chooser_) {
        chooser_(true, [self = QPointer(this)](const QString& path) {
            if (self) {
                self->addPath(path);
            }
        });
    }
}

void CalendarSourcesModel::refresh() {
    // The states read stay shown until the new ones arrive; answers to earlier reads are dropped.
    ++statesGeneration_;
    pendingStates_.clear();
    statesChanged();
    for (const QString& entry : settings_.calendarSources()) {
        const auto source = CalendarSource::fromSetting(entry);
        if (!source) {
            continue;
        }
        if (source->kind == CalendarSource::Kind::local) {
            if (!pendingStates_.contains(source->path)) {
                startReading(*source);
            }
            continue;
        }
        startCheck();
        check_->check(source->url, [self = QPointer(this), url = source->url](const QString& problem) {
            if (!self) {
                return;
            }
            self->linkProblems_.insert(url, problem);
            self->endCheck();
            self->statesChanged();
        });
    }
}

QString CalendarSourcesModel::addresses() const {
    return settings_.calendarUserAddresses().join(QStringLiteral(", "));
}

void CalendarSourcesModel::setAddresses(const QString& text) {
    QStringList addresses;
    for (const QString& part :
         text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts)) {
        if (!addresses.contains(part, Qt::CaseInsensitive)) {
            addresses.append(part);
        }
    }
    settings_.setCalendarUserAddresses(addresses);
}

QStringList CalendarSourcesModel::suggestedAddresses() const {
    if (!settings_.calendarUserAddresses().isEmpty()) {
        return {};
    }
    // Reading the calendars is done once per list shown; the suggestion shows once it has been found.
    if (!guessed_ && guessAddresses_) {
        guessed_ = true;
        guessing_ = true;
        const QPointer<const CalendarSourcesModel> self(this);
        guessAddresses_([self](const QStringList& addresses) {
            if (!self) {
                return;
            }
            self->suggested_ = addresses;
            if (!self->guessing_) {
                emit const_cast<CalendarSourcesModel*>(self.data())->addressesChanged();
            }
        });
        guessing_ = false;
    }
    return suggested_;
}

void CalendarSourcesModel::acceptSuggestedAddresses() {
    const QStringList suggested = suggestedAddresses();
    if (!suggested.isEmpty()) {
        settings_.setCalendarUserAddresses(suggested);
    }
}
