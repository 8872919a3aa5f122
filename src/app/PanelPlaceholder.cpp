#include "app/PanelPlaceholder.h"

#include "panel/PanelCallbacks.h"
#include "panel/PopoverModel.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>

namespace {

// Passes the view's buttons on to the controller's callbacks; lives as long as the view.
class ButtonRelay : public QObject {
    Q_OBJECT
public:
    ButtonRelay(PopoverModel& model, const PanelCallbacks& callbacks, QObject* parent)
        : QObject(parent)
        , model_(model)
        , callbacks_(callbacks) {}

public slots:
    void join() {
        if (model_.meeting() && callbacks_.onJoin) {
            callbacks_.onJoin(*model_.meeting());
        }
    }
    void quit() {
        if (callbacks_.onQuit) {
            callbacks_.onQuit();
        }
    }

private:
    PopoverModel& model_;
    PanelCallbacks callbacks_;
};

QString clockTime(Instant instant) {
    return instant.toDateTime().toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

QUrl PanelPlaceholder::source() {
    return QUrl(QStringLiteral("qrc:/wendrel/app/PanelPlaceholder.qml"));
}

QVariantMap PanelPlaceholder::properties(const PopoverModel& model) {
    QVariantList upcoming;
    for (const Meeting& meeting : model.upcoming()) {
        upcoming.append(QVariantMap{{QStringLiteral("title"), meeting.title},
                                    {QStringLiteral("time"), clockTime(meeting.start)}});
    }
    const std::optional<Meeting>& meeting = model.meeting();
    const bool alerting = model.level() != AlertLevel::none && meeting;
    return QVariantMap{
        {QStringLiteral("level"), alerting ? alertLevelName(model.level()) : QStringLiteral("none")},
        {QStringLiteral("meetingTitle"), meeting ? meeting->title : QString()},
        {QStringLiteral("meetingTime"),
         meeting ? QStringLiteral("%1 – %2").arg(clockTime(meeting->start), clockTime(meeting->end))
                 : QString()},
        {QStringLiteral("canJoin"), alerting && meeting->isOnline()},
        {QStringLiteral("upcoming"), upcoming},
    };
}

std::unique_ptr<QQuickItem> PanelPlaceholder::create(QQmlEngine& engine, PopoverModel& model,
                                                     const PanelCallbacks& callbacks) {
    QQmlComponent component(&engine, source(), QQmlComponent::PreferSynchronous);
    std::unique_ptr<QObject> made(component.createWithInitialProperties(properties(model)));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    if (!item) {
        qWarning().noquote() << "Wendrel: cannot make the panel view:" << component.errorString();
        return nullptr;
    }
    made.release();

    const auto update = [item, &model] {
        const QVariantMap values = properties(model);
        for (auto it = values.begin(); it != values.end(); ++it) {
            item->setProperty(it.key().toUtf8().constData(), it.value());
        }
    };
    for (const auto signal :
         {&PopoverModel::levelChanged, &PopoverModel::meetingChanged, &PopoverModel::upcomingChanged}) {
        QObject::connect(&model, signal, item, update);
    }
    auto* relay = new ButtonRelay(model, callbacks, item);
    QObject::connect(item, SIGNAL(joinRequested()), relay, SLOT(join()));
    QObject::connect(item, SIGNAL(quitRequested()), relay, SLOT(quit()));
    if (callbacks.onResize) {
        QObject::connect(item, &QQuickItem::implicitHeightChanged, item, callbacks.onResize);
    }
    return std::unique_ptr<QQuickItem>(item);
}

#include "PanelPlaceholder.moc"
