#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "common/AppIdentity.h"

namespace {

int runVersion() {
    Output::line(QStringLiteral("wendrel ") + QString::fromLatin1(AppIdentity::version));
    return CommandExit::ok;
}

const CommandRegistration registration{Command{
    .name = QStringLiteral("version"),
    .usage = QStringLiteral("version"),
    .summary = QStringLiteral("Prints the version, as wendrel --version does."),
    .prepare = CommandLine::runWithoutOptions(runVersion),
}};

} // namespace
