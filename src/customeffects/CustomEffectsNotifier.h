#pragma once

#include <QObject>

// The application-wide notice "WendrelCustomEffectsChanged": the editor posts it after it saves or
// deletes an effect, and whoever lists custom effects (the settings section) re-reads them when it
// arrives. The store itself posts nothing.
class CustomEffectsNotifier final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* notificationName = "WendrelCustomEffectsChanged";

    static CustomEffectsNotifier& instance();

    void post() { emit customEffectsChanged(); }

signals:
    void customEffectsChanged();

private:
    CustomEffectsNotifier() = default;
};
