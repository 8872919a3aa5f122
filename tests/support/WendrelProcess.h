#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

// What one run of the built wendrel executable printed and returned.
struct WendrelRun {
    int exitCode = -1; // -1 when it crashed or did not finish in time
    QByteArray out;
    QByteArray err;

    QJsonObject json() const;
};

// Runs the built wendrel executable with `arguments` in the test's environment, with `additions` set and the
// variables named in `removals` unset. The event loop keeps running meanwhile, so a server in the test
// process can answer it.
WendrelRun runWendrel(const QStringList& arguments, const QProcessEnvironment& additions = {},
                      const QStringList& removals = {}, int timeoutMilliseconds = 60000);

// The path of the built wendrel executable, for tests that run it in the background.
QString wendrelExecutable();
