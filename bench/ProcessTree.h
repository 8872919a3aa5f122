#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The memory and processor time of a process and the processes it started, from /proc.
namespace ProcessTree {

// The process identifiers of every descendant of `pid`: children, their children and so on.
QStringList descendants(const QString& pid);
// A field of /proc/PID/FILE given in KiB ("VmRSS:" of "status", "Anonymous:" of "smaps_rollup"); 0 when
// it cannot be read.
double kibibytes(const QString& pid, const QString& file, const QByteArray& field);
// The proportional set size of one process in KiB: its private pages and its share of the shared ones.
double pssKiB(const QString& pid);
// The processor time a process has used so far, in user and kernel mode, in seconds; 0 when it is gone.
double cpuSeconds(const QString& pid);
// The name of the process's program (/proc/PID/comm).
QString name(const QString& pid);

} // namespace ProcessTree
