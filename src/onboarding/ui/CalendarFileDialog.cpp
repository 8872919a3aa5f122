#include "onboarding/ui/CalendarFileDialog.h"

#include "common/Settings.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

void CalendarFileDialog::open(Settings& settings) {
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Add calendar"), QDir::homePath(),
                                   QStringLiteral("Calendars (*.ics);;All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    const QPointer<Settings> target(&settings);
    const auto add = [target](const QString& path) {
        if (!target || path.isEmpty()) {
            return;
        }
        QStringList sources = target->calendarSources();
        if (!sources.contains(path)) {
            sources.append(path);
            target->setCalendarSources(sources);
        }
    };
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, add);
    dialog->open();
}
