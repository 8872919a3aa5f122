#pragma once

#include "customeffects/EffectHostMessages.h"
#include "platform/linux/X11KeepOnTop.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class CustomEffectView;
class QScreen;

// The script effect on show in the effects process: a CustomEffectView per screen asked for, each the
// borderless, translucent, click-through overlay window of its screen, kept above the other windows; or,
// for a check, one view of the asked size that is never put on a screen. Reports once when every view
// has started, and the first failure of any of them, after which all of them stop.
class EffectOverlay final : public QObject {
    Q_OBJECT
public:
    explicit EffectOverlay(QObject* parent = nullptr);
    ~EffectOverlay() override;

    // Replaces what is on show. A screen is found by its name, else by its geometry; a place that
    // matches no screen gets none.
    void show(const EffectHostMessages::Show& request);
    void update(const CustomEffectState& state);
    void hide();

    bool isShowing() const { return !views_.empty(); }
    QList<CustomEffectView*> views() const;

signals:
    void ready();
    void failed(const QString& message);

private:
    struct DeleteLater {
        void operator()(QObject* object) const;
    };
    using View = std::unique_ptr<CustomEffectView, DeleteLater>;

    View makeView(const EffectHostMessages::Show& request);
    void viewStarted(quint64 generation);
    void viewFailed(quint64 generation, const QString& message);
    void screenRemoved(QScreen* screen);

    std::vector<View> views_;
    QList<QPointer<QScreen>> screens_;
    X11KeepOnTop keepOnTop_;
    // Counts the shows, so that a report of a view of an ended show is ignored.
    quint64 generation_ = 0;
    int started_ = 0;
    bool failed_ = false;
};
