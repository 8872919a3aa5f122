#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

// What the harnesses share. A harness defines LLVMFuzzerTestOneInput and gets LLVMFuzzerInitialize from
// here (it makes the process's one QCoreApplication, offscreen, unless one exists, as in the replay
// tests); libFuzzer calls them in the fuzz builds, and the replay tests call them for every kept input.
namespace FuzzSupport {

QByteArray input(const std::uint8_t* data, std::size_t size);

// A folder that lasts as long as the process, for the files the harnesses write.
QString workFolder();

// Writes the bytes to `name` (which may name a subfolder) in the work folder, replacing it; returns its path.
QString writeFile(const QString& name, const QByteArray& bytes);

// Removes everything in the work folder's subfolder `name` and returns its path, created empty.
QString emptyFolder(const QString& name);

// The input cut at each record separator byte (0x1E) into at most `count` parts; the last part keeps any
// further separators. Missing parts are absent from the list.
QList<QByteArray> parts(const std::uint8_t* data, std::size_t size, int count);

// Stops the process with the invariant that did not hold: libFuzzer keeps the input as a crash and the
// replay test fails.
[[noreturn]] void fail(const char* file, int line, const char* condition, const QString& details);

} // namespace FuzzSupport

// Checks an invariant of the code under test; `details` is built only when it does not hold.
#define FUZZ_CHECK(condition, details)                                                                       \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            FuzzSupport::fail(__FILE__, __LINE__, #condition, details);                                      \
        }                                                                                                    \
    } while (false)
