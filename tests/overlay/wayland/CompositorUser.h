#pragma once

#include <QString>

// Where the test runs as root, the compositor and everything that talks to it run as the user nobody
// (sway refuses root). This readies the test's folder for that user: a private runtime folder, and a copy
// of the program that user may run.
struct CompositorUser {
    bool asNobody = false;
    QString runtime;
    QString wendrel;

    // Empty when ready; otherwise what could not be done.
    QString prepare(const QString& folder);
};
