#include "cli/ManualPage.h"

#include "cli/CommandLine.h"
#include "common/AppIdentity.h"

namespace {

QString bold(const QString& text) {
    return QStringLiteral("\\fB") + ManualPage::escaped(text) + QStringLiteral("\\fR");
}

QString italic(const QString& text) {
    return QStringLiteral("\\fI") + ManualPage::escaped(text) + QStringLiteral("\\fR");
}

QString optionTag(const CommandOption& option) {
    QString tag = bold(QStringLiteral("--") + option.name);
    if (option.name == CommandLine::helpOption().name) {
        tag.prepend(bold(QStringLiteral("-h")) + QStringLiteral(", "));
    }
    if (!option.valueName.isEmpty()) {
        tag += QLatin1Char(' ') + italic(option.valueName);
    }
    return tag;
}

// A tagged paragraph: the tag on its own line, the text indented below it.
QString taggedParagraph(const QString& tag, const QString& text) {
    return QStringLiteral(".TP\n") + tag + QLatin1Char('\n') + ManualPage::escaped(text) + QLatin1Char('\n');
}

// One command or subcommand: its usage as a subsection heading, what it does, its arguments and options.
QString commandSection(const Command& command) {
    QString heading = ManualPage::escaped(QStringLiteral("wendrel ") + command.usage);
    heading.replace(QLatin1Char('"'), QStringLiteral("\\(dq"));
    QString text = QStringLiteral(".SS \"") + heading + QStringLiteral("\"\n") +
                   ManualPage::escaped(command.summary) + QLatin1Char('\n');
    for (const CommandArgument& argument : command.arguments) {
        text += taggedParagraph(italic(argument.name), argument.description);
    }
    for (const CommandOption& option : command.options) {
        text += taggedParagraph(optionTag(option), option.description);
    }
    for (const Command& subcommand : command.subcommands) {
        text += commandSection(subcommand);
    }
    return text;
}

const char* const description =
    "Wendrel sits in the system tray and makes the start of a meeting impossible to miss. It reads your "
    "calendars; two minutes before a meeting it lays an animated, click-through overlay over every screen in "
    "orange, at the start it turns red and stays until you join, snooze or decline, or ten minutes pass. It "
    "finds the meeting's Zoom, Teams, Meet, Webex or Slack link and can open it, notices when you have "
    "joined, logs join times and shows daily and weekly punctuality reports.\n"
    ".PP\n"
    "Without a command, or with only options, wendrel starts the tray program; there is one per desktop "
    "session, and starting it again opens the running one's panel. The commands below show what Wendrel "
    "sees, each through the same code as the tray program.";

const char* const exitStatus = ".TP\n.B 0\nDone.\n"
                               ".TP\n.B 1\nThe work failed; the message says why.\n"
                               ".TP\n.B 2\nA wrong argument; the message names it.\n";

const char* const files =
    ".TP\n.I $XDG_CONFIG_HOME/Wendrel/Wendrel.conf\n"
    "The settings, among them the calendars to read (calendarSources) and your addresses in invitations "
    "(calendarUserAddresses).\n"
    ".TP\n.I $XDG_DATA_HOME/Wendrel/punctuality.csv\n"
    "The punctuality log: one line per meeting with its start and join time.\n"
    ".TP\n.I $XDG_DATA_HOME/Wendrel/Effects/\n"
    "Custom alert effects, one script file each.\n"
    ".TP\n.I $XDG_CACHE_HOME/Wendrel/calendars/\n"
    "Copies of subscribed calendar links.\n"
    ".PP\n"
    "Without those variables: ~/.config, ~/.local/share and ~/.cache.\n";

} // namespace

namespace ManualPage {

QString escaped(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    result.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    QStringList lines = result.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\''))) {
            line.prepend(QStringLiteral("\\&"));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString roff(const std::vector<const Command*>& commands) {
    QString page = QStringLiteral(".TH WENDREL 1 \"\" \"Wendrel %1\" \"User Commands\"\n")
                       .arg(QString::fromLatin1(AppIdentity::version));
    page += QStringLiteral(".SH NAME\nwendrel \\- makes the start of a meeting impossible to miss\n");
    page += QStringLiteral(".SH SYNOPSIS\n.B wendrel\n[%1]\n.br\n.B wendrel\n%2 [%3]\n.br\n.B wendrel\n%4\n")
                .arg(bold(QStringLiteral("--demo")), italic(QStringLiteral("COMMAND")),
                     italic(QStringLiteral("ARGUMENTS")), bold(QStringLiteral("--version")));
    page += QStringLiteral(".SH DESCRIPTION\n") + QString::fromUtf8(description) + QLatin1Char('\n');
    page += QStringLiteral(".SH COMMANDS\nEvery command and subcommand also takes ") +
            optionTag(CommandLine::helpOption()) +
            QStringLiteral(": it prints that command's usage, arguments and options. Options take their "
                           "value as \\-\\-at TIME or \\-\\-at=TIME.\n");
    for (const Command* command : commands) {
        page += commandSection(*command);
    }
    page += QStringLiteral(".SH EXIT STATUS\n") + QString::fromUtf8(exitStatus);
    page += QStringLiteral(".SH FILES\n") + QString::fromUtf8(files);
    page += QStringLiteral(".SH SEE ALSO\n") + escaped(QString::fromLatin1(AppIdentity::homepage)) +
            QLatin1Char('\n');
    return page;
}

} // namespace ManualPage
