#include "platform/linux/DesktopSettingsPages.h"

#include <QProcess>
#include <QStandardPaths>

// GLib uses "signals" as a member name; Qt defines it as a keyword macro.
#undef signals
#include <gio/gio.h>

namespace {

bool isKde(const QString& desktop) {
    return desktop.split(QLatin1Char(':')).contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

bool programExists(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The first command whose program exists: KDE's ones first on KDE, GNOME's first elsewhere.
std::optional<DesktopSettingsPages::Command> firstAvailable(const QString& desktop,
                                                            const DesktopSettingsPages::ProgramFinder& exists,
                                                            const QList<DesktopSettingsPages::Command>& gnome,
                                                            const QList<DesktopSettingsPages::Command>& kde) {
    const QList<DesktopSettingsPages::Command> ordered = isKde(desktop) ? kde + gnome : gnome + kde;
    for (const DesktopSettingsPages::Command& command : ordered) {
        if (exists(command.program)) {
            return command;
        }
    }
    return std::nullopt;
}

QList<DesktopSettingsPages::Command> kdeModule(const QString& module) {
    return {
        {QStringLiteral("systemsettings"), {module}},
        {QStringLiteral("kcmshell6"), {module}},
        {QStringLiteral("kcmshell5"), {module}},
    };
}

bool gnomeHasNewAccessibilityPanel() {
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                   QStringLiteral("gnome-accessibility-panel.desktop"))
                .isEmpty();
}

} // namespace

DesktopSettingsPages::DesktopSettingsPages(Logger log)
    : log_(log ? std::move(log) : Logger([](const QString&) {})) {}

std::optional<DesktopSettingsPages::Command>
DesktopSettingsPages::onlineAccountsCommand(const QString& desktop, const ProgramFinder& exists) {
    return firstAvailable(desktop, exists,
                          {{QStringLiteral("gnome-control-center"), {QStringLiteral("online-accounts")}}},
                          kdeModule(QStringLiteral("kcm_kaccounts")));
}

std::optional<DesktopSettingsPages::Command>
DesktopSettingsPages::accessibilityCommand(const QString& desktop, const ProgramFinder& exists,
                                           bool newAccessibilityPanel) {
    const QString gnomePanel =
        newAccessibilityPanel ? QStringLiteral("accessibility") : QStringLiteral("universal-access");
    return firstAvailable(desktop, exists, {{QStringLiteral("gnome-control-center"), {gnomePanel}}},
                          kdeModule(QStringLiteral("kcm_access")));
}

bool DesktopSettingsPages::openOnlineAccounts() {
    return start(onlineAccountsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), programExists),
                 QStringLiteral("online accounts settings"));
}

bool DesktopSettingsPages::openAccessibilitySettings() {
    return start(accessibilityCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), programExists,
                                      gnomeHasNewAccessibilityPanel()),
                 QStringLiteral("accessibility settings"));
}

bool DesktopSettingsPages::start(const std::optional<Command>& command, const QString& page) {
    if (!command) {
        log_(QStringLiteral("Wendrel: cannot open the %1: neither GNOME Settings nor KDE System Settings is "
                            "installed")
                 .arg(page));
        return false;
    }
    if (!QProcess::startDetached(command->program, command->arguments)) {
        log_(QStringLiteral("Wendrel: cannot open the %1: %2 did not start").arg(page, command->program));
        return false;
    }
    return true;
}

bool DesktopSettingsPages::openCalendarApp() {
    GAppInfo* handler = g_app_info_get_default_for_type("text/calendar", FALSE);
    if (handler == nullptr) {
        log_(QStringLiteral("Wendrel: cannot open a calendar program: none handles text/calendar"));
        return false;
    }
    GError* error = nullptr;
    const bool launched = g_app_info_launch(handler, nullptr, nullptr, &error);
    if (!launched) {
        log_(
            QStringLiteral("Wendrel: cannot open %1: %2")
                .arg(QString::fromUtf8(g_app_info_get_name(handler)),
                     error != nullptr ? QString::fromUtf8(error->message) : QStringLiteral("unknown error")));
        g_clear_error(&error);
    }
    g_object_unref(handler);
    return launched;
}
