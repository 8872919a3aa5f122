#include "calendar/CalendarReader.h"

#include "calendar/CalendarStore.h"

#include <QMetaObject>

CalendarReader::CalendarReader(CalendarStore& store)
    : store_(store)
    , worker_(new QObject) {
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("Calendar reader"));
    thread_.start();
}

CalendarReader::~CalendarReader() {
    thread_.quit();
    thread_.wait();
}

void CalendarReader::post(QObject* receiver, Job job) {
    QPointer<QObject> target(receiver);
    QMetaObject::invokeMethod(
        worker_,
        [this, target, job = std::move(job)] {
            std::function<void()> answer = job(store_);
            // The inbox lives until the thread has ended, so posting to it is safe here.
            QMetaObject::invokeMethod(
                &inbox_,
                [target, answer = std::move(answer)] {
                    if (target) {
                        answer();
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
