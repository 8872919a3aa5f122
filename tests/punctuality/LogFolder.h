#pragma once

#include "calendar/Meeting.h"
#include "fakes/RecordingSystemServices.h"
#include "punctuality/IsoDateTime.h"
#include "punctuality/TimelinessTracker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A temporary data folder with helpers to write and read its files and to open trackers on it.
class LogFolder {
public:
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QString folder() const { return dir_.path(); }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return file.readAll();
    }
    bool exists(const QString& name) const { return QFile::exists(path(name)); }
    void remove(const QString& name) const { QFile::remove(path(name)); }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<TimelinessTracker> open() {
        return std::make_unique<TimelinessTracker>(dir_.path(), services);
    }

    RecordingSystemServices services;

private:
    QTemporaryDir dir_;
};

inline Instant at(const char* iso) {
    const auto parsed = IsoDateTime::parse(QString::fromLatin1(iso));
    if (!parsed) {
        qFatal("bad instant in test: %s", iso);
    }
    return *parsed;
}

inline Meeting meeting(const QString& key, const QString& title, Instant start) {
    return Meeting{key, title, start, start + 1800.0, std::nullopt};
}
