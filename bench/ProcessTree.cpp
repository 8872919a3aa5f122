#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace ProcessTree {

QStringList descendants(const QString& pid) {
    QStringList found;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty()) {
                const QString id = QString::fromLatin1(child.trimmed());
                found.append(id);
                found.append(descendants(id));
            }
        }
    }
    return found;
}

double kibibytes(const QString& pid, const QString& file, const QByteArray& field) {
    QFile source(QStringLiteral("/proc/%1/%2").arg(pid, file));
    if (!source.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    for (const QByteArray& line : source.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble();
        }
    }
    return 0.0;
}

double pssKiB(const QString& pid) {
    return kibibytes(pid, QStringLiteral("smaps_rollup"), "Pss:");
}

double cpuSeconds(const QString& pid) {
    QFile source(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!source.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    // The program's name comes in parentheses and may hold spaces: the fields are counted after it, from
    // the state (the third field); utime and stime are the 14th and 15th.
    const QByteArray line = source.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return 0.0;
    }
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

QString name(const QString& pid) {
    QFile source(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!source.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLocal8Bit(source.readAll().trimmed());
}

} // namespace ProcessTree
