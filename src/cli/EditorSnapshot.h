#pragma once

#include <QString>

// `wendrel snapshot editor`: the custom effects window drawn offscreen, 860 by 600 points.
namespace EditorSnapshot {

struct Options {
    QString out;
    bool dark = false;
    double scale = 1;
    // The example effects in a temporary folder, the hazard tape open with an unsaved edit that its last
    // preview failed on; else the user's effects folder with its first effect open.
    bool demo = false;
};

// Writes the PNG; returns the exit code.
int render(const Options& options);

} // namespace EditorSnapshot
