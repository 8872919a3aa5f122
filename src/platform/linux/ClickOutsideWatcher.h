#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

// Sees left and right button presses anywhere on the X server, in every application, through XInput 2
// raw button events selected on the root window. Where there is no X server (or it lacks XInput 2)
// `start` says so and the owner falls back to other means.
class ClickOutsideWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit ClickOutsideWatcher(QObject* parent = nullptr);
    ~ClickOutsideWatcher() override;

    // Whether presses can be seen at all here.
    static bool isAvailable();
    // Starts listening; false when presses cannot be seen.
    bool start();
    void stop();
    bool isWatching() const { return watching_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // A left or right button went down with the pointer at `position` (global, device-independent).
    void pressed(QPoint position);

private:
    void select(bool on);

    bool watching_ = false;
    int opcode_ = -1;
};
