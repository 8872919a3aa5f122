#pragma once

#include <QString>

// Files under tests/fixtures, located through WENDREL_TEST_FIXTURES, which CTest sets.
namespace Fixtures {

QString path(const QString& relative);
// The file's text as UTF-8; fails the running test when it cannot be read.
QString text(const QString& relative);

} // namespace Fixtures
