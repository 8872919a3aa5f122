#include "support/Fixtures.h"

#include <QFile>
#include <QTest>

namespace Fixtures {

QString path(const QString& relative) {
    QString root = qEnvironmentVariable("WENDREL_TEST_FIXTURES");
    if (root.isEmpty()) {
        root = QStringLiteral(WENDREL_FIXTURES_FALLBACK);
    }
    return root + QLatin1Char('/') + relative;
}

QString text(const QString& relative) {
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot read fixture ") + file.fileName()), __FILE__,
                     __LINE__);
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace Fixtures
