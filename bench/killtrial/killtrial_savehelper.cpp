// Saves one version of one of the program's files through the program's own save code, for the kill
// trial (bench_killtrial), which kills it at a random moment of the save:
//   bench_killtrial_savehelper log|settings|effect FOLDER VERSION
// It loads what the save needs, writes "R" to standard output just before the save and "D" just after.
#include "TrialVersions.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {

void report(char mark) {
    while (::write(STDOUT_FILENO, &mark, 1) < 0) {
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto kind = arguments.size() == 4 ? TrialVersions::kindNamed(arguments[1]) : std::nullopt;
    bool isNumber = false;
    const int version = arguments.size() == 4 ? arguments[3].toInt(&isNumber) : 0;
    if (!kind || !isNumber || version < 1) {
        std::fprintf(stderr, "usage: bench_killtrial_savehelper log|settings|effect FOLDER VERSION\n");
        return 2;
    }
    const auto save = TrialVersions::prepareSave(*kind, arguments[2], version);
    report('R');
    const bool saved = save();
    report(saved ? 'D' : 'F');
    // Nothing after the save may touch the files.
    ::_exit(0);
}
