#include "punctuality/ui/SaveImageDialog.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

void SaveImageDialog::open(const QByteArray& bytes, const QString& suggestedName) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        qWarning("Wendrel: saving a picture needs the file dialog of a QApplication; nothing was saved");
        return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Save image"),
                                   QDir(folder).filePath(suggestedName), QStringLiteral("PNG image (*.png)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [bytes](const QString& path) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            qWarning().noquote() << "Wendrel: the picture could not be saved to" << path << ":"
                                 << file.errorString();
        }
    });
    dialog->open();
}
