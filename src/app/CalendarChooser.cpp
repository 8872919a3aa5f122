#include "app/CalendarChooser.h"

#include "calendar/ics/CalendarSourcesModel.h"
#include "common/Settings.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

void CalendarChooser::choose(bool folder, std::function<void(const QString& path)> chosen) {
    auto* dialog = new QFileDialog(
        nullptr, folder ? QObject::tr("Add a folder of calendars") : QObject::tr("Add a calendar file"),
        QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QObject::tr("Add"));
    if (folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters({QObject::tr("Calendars (*.ics *.ICS)"), QObject::tr("All files (*)")});
    }
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) { chosen(path); });
    dialog->show();
}

void CalendarChooser::addFileTo(Settings& settings) {
    choose(false, [target = QPointer<Settings>(&settings)](const QString& path) {
        if (target) {
            CalendarSourcesModel::addPathTo(*target, path);
        }
    });
}
