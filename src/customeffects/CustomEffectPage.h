#pragma once

#include <QString>

// The HTML page that runs one script effect: the three.js library, the web channel client, the alert
// state and the prelude, the effect's own script and the runner, each in its own script element. The
// page loads nothing: everything it runs is inlined here.
namespace CustomEffectPage {

// The names the page's scripts carry in error stacks. The effect's name lets the runner and the error
// handler count lines from the start of the effect's own script.
inline constexpr const char* effectScriptName = "effect.js";

struct Parts {
    QString threeSource;   // three.js, or empty
    QString channelSource; // qwebchannel.js
    QString stateJson;     // CustomEffectState::json()
    QString effectSource;  // the user's script
};

// Replaces every "</script", in any mix of upper and lower case, by "<\/script", so that no inlined text
// can close its script element early.
QString escapeScriptEnd(const QString& text);

QString build(const Parts& parts);

// Line breaks as the HTML parser counts them: "\r\n", "\r" and "\n" each end one line.
int countLineBreaks(const QString& text);

} // namespace CustomEffectPage
