#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

class SystemServices;
class Timer;
class TimerSource;

// The idle view's sharing row: a press puts the invitation message on the clipboard as plain text and
// shows "Copied link ✓" for two seconds. Each press schedules its own reset, so after two presses one
// second apart the first reset, two seconds after the first press, ends the confirmation.
class ShareRowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString title READ title NOTIFY copiedChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY copiedChanged)
    // A named colour of the theme.
    Q_PROPERTY(QString tint READ tint NOTIFY copiedChanged)
    Q_PROPERTY(QString tooltip READ tooltip CONSTANT)

public:
    static constexpr double confirmationSeconds = 2.0;

    // The invitation: a sentence with the siren emoji, ending with the download link.
    static QString message();

    ShareRowModel(SystemServices& services, TimerSource& timers, QObject* parent = nullptr);
    ~ShareRowModel() override;

    bool copied() const { return copied_; }
    QString title() const;
    QString symbol() const;
    QString tint() const;
    QString tooltip() const;

    Q_INVOKABLE void press();

signals:
    void copiedChanged();

private:
    void setCopied(bool copied);

    SystemServices& services_;
    TimerSource& timers_;
    bool copied_ = false;
    std::vector<std::unique_ptr<Timer>> resets_;
    std::ptrdiff_t firedResets_ = 0;
};
