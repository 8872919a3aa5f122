#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWindow;

// Keeps override-redirect windows above every other window of an X display. No window manager stacks
// such windows, so whenever another top-level window is mapped or restacked (a window raised, a player
// made full screen) the kept windows are raised again, at most every `raiseInterval`. Does nothing
// under other platforms.
class X11KeepOnTop final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static constexpr int raiseInterval = 50; // milliseconds

    explicit X11KeepOnTop(QObject* parent = nullptr);
    ~X11KeepOnTop() override;

    // Raises `window` now and keeps it on top until it is removed or destroyed. The native window must
    // exist.
    void add(QWindow& window);
    void remove(QWindow& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void watchRoot(bool watch);
    void raiseAll();
    bool isKept(quint32 id) const;

    QList<QPointer<QWindow>> windows_;
    QTimer pending_;
    QElapsedTimer sinceRaise_;
    bool watching_ = false;
    quint32 rootMaskBefore_ = 0;
};
