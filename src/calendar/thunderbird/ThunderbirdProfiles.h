#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A Thunderbird profile folder found on this computer.
struct ThunderbirdProfile {
    // The profile's name in profiles.ini ("default-release").
    QString name;
    // The profile folder, canonical.
    QString folder;
    // Which installation keeps it: "Thunderbird", "Flatpak" or "Snap".
    QString installation;

    bool operator==(const ThunderbirdProfile&) const = default;
};

// Finds Thunderbird's profiles from the profiles.ini files of its installations: ~/.thunderbird, the
// Flatpak's ~/.var/app/org.mozilla.Thunderbird/.thunderbird and the Snap's ~/snap/thunderbird/common/
// .thunderbird. A profile folder is used only when it exists and lies inside the home folder, whatever
// profiles.ini names; profiles.ini files larger than `largestProfilesFile` are skipped.
class ThunderbirdProfiles {
public:
    static constexpr qint64 largestProfilesFile = 64 * 1024;
    static constexpr int mostProfiles = 16;

    // $HOME, or the home folder of the account without it.
    static QString homeFromEnvironment();

    // The profiles of every installation under `home`, each folder once, in the order above.
    static QList<ThunderbirdProfile> find(const QString& home);

    // The profiles one profiles.ini names: relative paths resolved in `root`, absolute ones kept; each
    // must exist and lie inside `home`.
    static QList<ThunderbirdProfile> parse(const QByteArray& profilesIni, const QString& root,
                                           const QString& home, const QString& installation);
};
