#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The three files the kill trial saves, what each version of them holds, and how a file found on disk
// after a kill is judged. Every trial starts from the base version (version 0); the save under test
// writes version N, the trial's number, through the program's own save code.
namespace TrialVersions {

enum class Kind { log, settings, effect };

QString kindName(Kind kind);
std::optional<Kind> kindNamed(const QString& name);

// The file the kind saves, inside the trial folder.
QString dataFileName(Kind kind);

// Writes the base version into `folder` (through the program's code where it has a writer) and returns
// its bytes, which each trial puts back before the next save.
QByteArray writeBase(Kind kind, const QString& folder);

// Loads what the save needs, as the program would before saving, and returns the save of version
// `version` (true when the save code reported success). The returned function owns what it loaded.
std::function<bool()> prepareSave(Kind kind, const QString& folder, int version);

enum class Found { oldVersion, newVersion, damaged };

struct Verdict {
    Found found = Found::damaged;
    QString problem; // what is wrong, when damaged
};

// Judges the file in `folder` after a save of `version` from the base was interrupted: it must hold
// exactly the base or exactly `version`, and load through the program's load code with everything in it.
Verdict judge(Kind kind, const QString& folder, int version, const QByteArray& baseBytes);

} // namespace TrialVersions
