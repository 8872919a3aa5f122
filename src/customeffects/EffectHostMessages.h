#pragma once

#include "customeffects/CustomEffect.h"
#include "customeffects/CustomEffectState.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// What the tray program and the effects process (wendrel-effect-host) say to each other over the
// process's standard input and output: one JSON object a line, its "type" naming the message.
//
// To the effects process:
//   show   the effect (id, name, source), the alert state, and where: the screens to cover (name and
//          geometry) or, for a check, one window of a size that is never put on a screen
//   state  a new alert state for the effect on show
//   hide   the effect goes
// From the effects process, about the effect on show:
//   ready  every page of the effect has started
//   failed the first failure of any of its pages, with the message
//   hidden after a hide, once its windows are off the screens
//   alive  once a second, so that a process that hangs is noticed
namespace EffectHostMessages {

// The longest line either side reads. A show carries the script, at most CustomEffect::maximumSourceBytes
// of UTF-8, which JSON escaping can make six times as long.
inline constexpr qsizetype maximumLineBytes = 8 * CustomEffect::maximumSourceBytes;
// A failure message longer than this is cut short before it is sent.
inline constexpr qsizetype maximumMessageChars = 4000;

struct ScreenPlace {
    QString name;
    QRect geometry;

    bool operator==(const ScreenPlace&) const = default;
};

struct Show {
    CustomEffect effect;
    CustomEffectState state;
    // The screens to cover, in order; ignored when offscreenSize is valid.
    QList<ScreenPlace> screens;
    QSize offscreenSize;

    bool operator==(const Show&) const = default;
};

enum class Kind { show, state, hide, ready, failed, alive, hidden };

struct Message {
    Kind kind = Kind::hide;
    Show show;               // for show
    CustomEffectState state; // for state
    QString failure;         // for failed
};

// Each is one line, with its line break.
QByteArray show(const Show& request);
QByteArray state(const CustomEffectState& state);
QByteArray hide();
QByteArray ready();
QByteArray failed(const QString& message);
QByteArray alive();
QByteArray hidden();

// A line without its line break; absent when it is not a message of the kinds above.
std::optional<Message> parse(const QByteArray& line);

} // namespace EffectHostMessages
