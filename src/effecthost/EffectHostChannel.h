#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class EffectOverlay;
class QSocketNotifier;

// The effects process's end of its channel to the tray program: reads the requests from one file
// descriptor (standard input) and runs them on the overlay, writes the overlay's reports and a sign of
// life every second to another (the process's standard output). The end of
// the input, or a line that is not a request, ends the process's event loop.
class EffectHostChannel final : public QObject {
    Q_OBJECT
public:
    static constexpr int aliveInterval = 1000; // milliseconds

    EffectHostChannel(int input, int output, EffectOverlay& overlay, QObject* parent = nullptr);
    ~EffectHostChannel() override;

private:
    void readInput();
    void handle(const QByteArray& line);
    void send(const QByteArray& line);
    void finish();

    int input_;
    int output_;
    EffectOverlay& overlay_;
    QSocketNotifier* notifier_;
    QByteArray pending_;
    QTimer alive_;
};
