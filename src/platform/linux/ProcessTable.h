#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The running processes, read from /proc.
namespace ProcessTable {

// For each of the names, the processes that run under it: their short name (/proc/<pid>/comm) or the
// file name of the program they were started as (the first word of /proc/<pid>/cmdline). This process
// never counts. Names without a process are left out.
QMap<QString, QList<qint64>> processesNamed(const QStringList& names,
                                            const QString& procRoot = QStringLiteral("/proc"));

} // namespace ProcessTable
