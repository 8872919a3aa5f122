#pragma once

#include <QByteArray>
#include <QString>

// Wendrel's folders and files hold subscription links with their secrets and meeting titles: its folders
// are 0700 and its files 0600 whatever the umask, and ones made by an earlier version or by hand are
// tightened, never loosened. A linked file or folder (a dotfile manager's link) stays a link: what it
// points to is tightened when it is the user's own, and left alone when it belongs to someone else.
namespace PrivateFiles {

// Makes `folder` with any missing parents, the new ones 0700, and takes the group's and others' access
// off `folder`. False when it cannot be made.
bool makeFolder(const QString& folder);

// Takes the group's and others' access off the file or folder at `path` (through a link, off what it
// points to) when it is a regular file or folder of the user's own; a folder shared on purpose (sticky,
// like /tmp) is left alone. False when nothing was tightened.
bool tighten(const QString& path);

// Replaces the file at `path` (through a link, the file it points to) with `bytes` at once, 0600 before
// it is in place. Empty on success, else the file system's message.
QString save(const QString& path, const QByteArray& bytes);

} // namespace PrivateFiles
