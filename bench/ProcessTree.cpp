#include "ProcessTree.h"

#include <QDir>
#include <QFile>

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

} // namespace ProcessTree
