#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class CalendarFeedFetcher;
class CalendarLinkCheck;
class Settings;
struct CalendarSource;

// The Calendars list of the settings: the calendars Wendrel reads (the setting "calendarSources") with
// the state of each, adding a file, a folder or a link, removing one; and the user's own addresses (the
// setting "calendarUserAddresses"), which tell declined invitations apart. A link is checked by a fetch
// before it is stored, and shown by its host and file name only.
//
// Its rows are the calendars, with the roles "name", "kind" ("file", "folder" or "link"), "state" (a
// sentence) and "failed". A row's state is read when it is asked for, from the file or the link's copy; a
// file or folder is read on a worker thread, and its row says "Checking…" until the answer arrives.
class CalendarSourcesModel : public QAbstractListModel {
    Q_OBJECT
    // A link is being checked.
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    // Why the last link offered was refused; empty after a link was accepted.
    Q_PROPERTY(QString linkProblem READ linkProblem NOTIFY linkProblemChanged)
    // The user's addresses, separated by commas.
    Q_PROPERTY(QString addresses READ addresses WRITE setAddresses NOTIFY addressesChanged)
    // Addresses guessed from the calendars while none are set.
    Q_PROPERTY(QStringList suggestedAddresses READ suggestedAddresses NOTIFY addressesChanged)
    // The desktop's calendars (a DesktopCalendarsModel), or null where the desktop has none to offer.
    Q_PROPERTY(QObject* desktopCalendars READ desktopCalendars CONSTANT)

public:
    // Asks the user for a calendar file (or folder) and calls `chosen` with its path; not when cancelled.
    using Chooser = std::function<void(bool folder, std::function<void(const QString& path)> chosen)>;
    // Looks for the addresses most often found among the attendees of the user's calendars and hands them
    // to `found`, at once or later on the model's thread (reading the calendars takes a while).
    using AddressGuess = std::function<void(std::function<void(const QStringList& addresses)> found)>;

    // A file larger than this is not read to tell its state.
    static constexpr qint64 maximumFileBytes = 32 * 1024 * 1024;

    enum Role { NameRole = Qt::UserRole + 1, KindRole, StateRole, FailedRole };

    CalendarSourcesModel(Settings& settings, const QString& feedCacheFolder, Chooser chooser,
                         AddressGuess guessAddresses, QObject* parent = nullptr);
    ~CalendarSourcesModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool checking() const { return pendingChecks_ > 0; }
    // Some rows' files or folders asked for are still being read; sourcesChanged follows each answer.
    bool readingStates() const { return !pendingStates_.isEmpty(); }
    QString linkProblem() const { return linkProblem_; }
    QString addresses() const;
    void setAddresses(const QString& text);
    QStringList suggestedAddresses() const;

    void setLinkTimeout(int milliseconds);
    QObject* desktopCalendars() const { return desktopCalendars_; }
    // Takes the model as a child; set before a view shows this model.
    void setDesktopCalendars(QObject* model);

    // Adds a calendar file or folder; nothing when it is listed already.
    Q_INVOKABLE void addPath(const QString& path);
    // The same, for a settings store without a model (onboarding's "Add calendar…").
    static void addPathTo(Settings& settings, const QString& path);
    // Checks the link and adds it when it answers with a calendar; else linkProblem says why.
    Q_INVOKABLE void addLink(const QString& text);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void chooseFile();
    Q_INVOKABLE void chooseFolder();
    // Reads the state of every source again and fetches the links once more to tell whether they answer.
    Q_INVOKABLE void refresh();
    // Stores the suggested addresses as the user's.
    Q_INVOKABLE void acceptSuggestedAddresses();

signals:
    // The rows were reset to the stored calendars, or their states may have changed.
    void sourcesChanged();
    void checkingChanged();
    void linkProblemChanged();
    void addressesChanged();

private:
    QString shownName(const QString& entry) const;
    QString kind(const QString& entry) const;
    QString state(const QString& entry, bool* failed) const;
    struct LocalState {
        QString text;
        bool failed = true;
    };
    // Reads the file or folder; slow for a large file, so never on the model's thread.
    static LocalState readLocalState(const CalendarSource& source);
    // The state read last, or "Checking…" while it is being read.
    QString localState(const CalendarSource& source, bool* failed) const;
    // Reads the source's state on the thread pool; localStateRead takes the answer.
    void startReading(const CalendarSource& source) const;
    void localStateRead(const QString& path, quint64 generation, const LocalState& state);
    // Drops the states read and any answers still to come, for rows that changed.
    void forgetLocalStates();
    // Takes the stored calendars as the rows.
    void resetRows();
    // The rows' states may have changed.
    void statesChanged();
    void setLinkProblem(const QString& problem);
    void startCheck();
    void endCheck();

    Settings& settings_;
    // The stored calendars, one per row.
    QStringList entries_;
    Chooser chooser_;
    AddressGuess guessAddresses_;
    CalendarFeedFetcher* cache_;
    CalendarLinkCheck* check_;
    int pendingChecks_ = 0;
    QString linkProblem_;
    // The problem of each link's latest check, by link.
    QHash<QUrl, QString> linkProblems_;
    mutable QStringList suggested_;
    mutable bool guessed_ = false;
    // The guess is being asked for: an answer at once is no change to announce.
    mutable bool guessing_ = false;
    QObject* desktopCalendars_ = nullptr;
    // The states read of the local calendars, by path, and the paths being read.
    mutable QHash<QString, LocalState> localStates_;
    mutable QSet<QString> pendingStates_;
    // Raised when the rows are reset or read again, so that older answers are dropped.
    quint64 statesGeneration_ = 0;
};
