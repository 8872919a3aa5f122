#include "calendar/thunderbird/ThunderbirdProfiles.h"

#include "common/BoundedFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The canonical form of an existing folder inside `home`, or nothing.
QString folderInside(const QString& path, const QString& canonicalHome) {
    const QFileInfo info(path);
    if (!info.isDir()) {
        return {};
    }
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(canonicalHome + QLatin1Char('/'))) {
        return {};
    }
    return canonical;
}

struct Section {
    QString name;
    QString path;
    bool isRelative = true;
    bool isProfile = false;
};

QList<Section> sectionsOf(const QByteArray& text) {
    QList<Section> sections;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            Section section;
            section.isProfile = line.mid(1, line.size() - 2).startsWith(QLatin1String("Profile"));
            sections.append(section);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (sections.isEmpty() || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        Section& section = sections.last();
        if (key == QLatin1String("Name")) {
            section.name = value;
        } else if (key == QLatin1String("Path")) {
            section.path = value;
        } else if (key == QLatin1String("IsRelative")) {
            section.isRelative = value != QLatin1String("0");
        }
    }
    return sections;
}

} // namespace

QString ThunderbirdProfiles::homeFromEnvironment() {
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QList<ThunderbirdProfile> ThunderbirdProfiles::parse(const QByteArray& profilesIni, const QString& root,
                                                     const QString& home, const QString& installation) {
    QList<ThunderbirdProfile> profiles;
    const QString canonicalHome = QFileInfo(home).canonicalFilePath();
    if (canonicalHome.isEmpty()) {
        return profiles;
    }
    for (const Section& section : sectionsOf(profilesIni)) {
        if (!section.isProfile || section.path.isEmpty()) {
            continue;
        }
        const QString path = section.isRelative ? QDir(root).filePath(section.path) : section.path;
        if (!section.isRelative && QDir::isRelativePath(section.path)) {
            continue;
        }
        const QString folder = folderInside(path, canonicalHome);
        if (folder.isEmpty()) {
            continue;
        }
        profiles.append(ThunderbirdProfile{
            section.name.isEmpty() ? QFileInfo(folder).fileName() : section.name, folder, installation});
        if (profiles.size() >= mostProfiles) {
            break;
        }
    }
    return profiles;
}

QList<ThunderbirdProfile> ThunderbirdProfiles::find(const QString& home) {
    const QDir homeDir(home);
    const std::pair<const char*, const char*> installations[] = {
        {".thunderbird", "Thunderbird"},
        {".var/app/org.mozilla.Thunderbird/.thunderbird", "Flatpak"},
        {"snap/thunderbird/common/.thunderbird", "Snap"},
    };
    QList<ThunderbirdProfile> found;
    for (const auto& [relative, installation] : installations) {
        const QString root = homeDir.filePath(QString::fromLatin1(relative));
        const BoundedFile::Contents contents =
            BoundedFile::read(QDir(root).filePath(QStringLiteral("profiles.ini")), largestProfilesFile);
        if (!contents.bytes) {
            continue;
        }
        for (const ThunderbirdProfile& profile :
             parse(*contents.bytes, root, home, QString::fromLatin1(installation))) {
            const bool known =
                std::any_of(found.cbegin(), found.cend(),
                            [&](const ThunderbirdProfile& other) { return other.folder == profile.folder; });
            if (!known && found.size() < mostProfiles) {
                found.append(profile);
            }
        }
    }
    return found;
}
