#pragma once

#include "common/Instant.h"

#include <QString>
#include <QStringList>

// `wendrel snapshot panel`: the panel's content as the tray program has it at a moment, over the demo
// calendar or the user's calendars, 340 points wide and as high as the content.
namespace PanelSnapshot {

struct Request {
    bool demo = false;
    // Calendar sources to read instead of the setting.
    QStringList sources;
    Instant at;
    bool dark = false;
    double scale = 1;
    QString out;
};

// Writes the picture; the command's exit code.
int run(const Request& request);

} // namespace PanelSnapshot
