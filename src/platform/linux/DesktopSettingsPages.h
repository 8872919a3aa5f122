#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The desktop's pages that onboarding opens: the online accounts settings (GNOME Settings or KDE's
// System Settings, whichever the desktop has), the accessibility settings, and the default calendar
// program (the handler of text/calendar). Programs are started detached; a missing one only logs.
class DesktopSettingsPages {
public:
    using Logger = std::function<void(const QString& line)>;
    // Whether a program can be started by that name.
    using ProgramFinder = std::function<bool(const QString& program)>;

    struct Command {
        QString program;
        QStringList arguments;

        bool operator==(const Command&) const = default;
    };

    explicit DesktopSettingsPages(Logger log);

    bool openOnlineAccounts();
    bool openAccessibilitySettings();
    bool openCalendarApp();

    // The command that opens a page on `desktop` ($XDG_CURRENT_DESKTOP): the desktop's own settings
    // program first, then the other one's; nothing when neither is installed. `newAccessibilityPanel`
    // tells GNOME Settings 46 and later, which renamed the page.
    static std::optional<Command> onlineAccountsCommand(const QString& desktop, const ProgramFinder& exists);
    static std::optional<Command> accessibilityCommand(const QString& desktop, const ProgramFinder& exists,
                                                       bool newAccessibilityPanel);

private:
    bool start(const std::optional<Command>& command, const QString& page);

    Logger log_;
};
