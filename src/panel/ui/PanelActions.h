#pragma once

#include "customeffects/EffectChoice.h"
#include "panel/PanelCallbacks.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class Clock;
class PanelModel;

// What the panel's views can do, passed on to the controller's callbacks. Meetings are named by key and
// looked up in the model when the action is taken: the alert's meeting, else an upcoming one; an action
// for a meeting that is gone by then does nothing. "Now" is taken from the clock at the moment of the
// action.
class PanelActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel makes its actions")
public:
    struct Services {
        // Asks the desktop for the accessibility permission.
        std::function<void()> requestAccessibility;
        // The effect a stored effect text names ("radar", "custom:ID").
        std::function<EffectChoice(const QString& text)> effectChoice;
    };

    PanelActions(PanelModel& model, PanelCallbacks callbacks, const Clock& clock, Services services,
                 QObject* parent = nullptr);

    // The snooze button: for its snooze duration from now.
    Q_INVOKABLE void snooze();
    // An item of the snooze menu, by its id ("fiveMinutes", ...), for the alert's meeting.
    Q_INVOKABLE void snoozeFor(const QString& item);
    // The alert's primary button: joins a meeting with a link, else records it as joined in person.
    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void notJoining();
    // The "Join" button of a meeting's card.
    Q_INVOKABLE void join(const QString& key);
    Q_INVOKABLE void quit();
    // Asks the panel to fit its content, for views whose size changes on their own.
    Q_INVOKABLE void resize();
    // "day" or "week"; the period containing the instant (milliseconds since 1970), or with -1 the one
    // the controller picks.
    Q_INVOKABLE void showReport(const QString& period, double startMsecs);
    Q_INVOKABLE void dismissReport();
    // Previews the effect a stored effect text names.
    Q_INVOKABLE void previewEffect(const QString& choiceText);
    Q_INVOKABLE void openCustomEffects();
    Q_INVOKABLE void requestAccessibility();

private:
    std::optional<Meeting> meetingWithKey(const QString& key) const;

    PanelModel& model_;
    PanelCallbacks callbacks_;
    const Clock& clock_;
    Services services_;
};
