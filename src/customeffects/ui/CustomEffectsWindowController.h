#pragma once

#include "customeffects/CustomEffectsModel.h"

#include <QObject>
#include <memory>

class CustomEffectStore;
class QQmlEngine;
class QQuickView;
class Settings;
class SystemServices;

// Holds the custom effects window: an ordinary desktop window, "Custom effects", 860 by 600 points and
// at least 680 by 460, made on the first show and kept for the rest of the run. Closing it only hides
// it; the next show brings back the same window with its state, edits included.
class CustomEffectsWindowController final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 860;
    static constexpr int height = 600;
    static constexpr int minimumWidth = 680;
    static constexpr int minimumHeight = 460;

    // The references must outlive the controller.
    CustomEffectsWindowController(CustomEffectStore& store, Settings& settings, SystemServices& services,
                                  QObject* parent = nullptr);
    ~CustomEffectsWindowController() override;

    // Shows the window and brings it to the front with the keyboard, making it on first use with a model
    // that previews through `preview`; a window that exists keeps its model and preview.
    void show(CustomEffectsModel::Preview preview);

    // The window and its model; null before the first show.
    QQuickView* window() const { return window_.get(); }
    CustomEffectsModel* model() const { return model_.get(); }

signals:
    // The user closed the window (it is hidden, not gone).
    void closed();

private:
    void create(CustomEffectsModel::Preview preview);

    CustomEffectStore& store_;
    Settings& settings_;
    SystemServices& services_;
    // The model outlives the view that shows it.
    std::unique_ptr<CustomEffectsModel> model_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickView> window_;
};
