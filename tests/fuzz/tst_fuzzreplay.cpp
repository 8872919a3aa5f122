#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <cstddef>
#include <cstdint>

// The harness this executable is built with (WENDREL_FUZZ_HARNESS).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Feeds the harness every input kept for it: the seeds of its corpus and the inputs that once crashed,
// hung or leaked in it.
class FuzzReplayTest : public QObject {
    Q_OBJECT

private:
    static QStringList keptInputs() {
        QStringList paths;
        for (const char* folder : {"corpus", "regressions"}) {
            QDirIterator files(
                QStringLiteral(WENDREL_FUZZ_DIR "/%1/" WENDREL_FUZZ_HARNESS).arg(QLatin1String(folder)),
                QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                paths.append(files.next());
            }
        }
        paths.sort();
        return paths;
    }

private slots:
    void initTestCase() {
        QCOMPARE(LLVMFuzzerInitialize(nullptr, nullptr), 0);
        QVERIFY2(!keptInputs().isEmpty(), "no seeds for harness " WENDREL_FUZZ_HARNESS);
    }

    void replaysKeptInput_data() {
        QTest::addColumn<QString>("path");
        const QString root = QStringLiteral(WENDREL_FUZZ_DIR "/");
        for (const QString& path : keptInputs()) {
            QTest::newRow(qPrintable(QString(path).remove(root))) << path;
        }
    }

    void replaysKeptInput() {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray input = file.readAll();
        QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                        static_cast<std::size_t>(input.size())),
                 0);
    }
};

QTEST_GUILESS_MAIN(FuzzReplayTest)
#include "tst_fuzzreplay.moc"
