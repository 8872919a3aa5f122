#pragma once

#include <QJsonObject>

// Reads the clipboard from another process, as a program the user pastes into would. A test's main()
// answers `--dump-clipboard` with dumpClipboard(); the test itself calls clipboardSeenByAnotherProgram().
namespace ClipboardReader {

inline constexpr const char* dumpArgument = "--dump-clipboard";

// Child mode: prints what the clipboard offers as JSON (formats, png and rtf in base 64, html, text,
// imageWidth).
int dumpClipboard();

// Runs this test program as the reader while this process keeps serving the clipboard; empty when the
// reader did not finish within 20 seconds.
QJsonObject clipboardSeenByAnotherProgram();

} // namespace ClipboardReader
