#pragma once

#include <QPainter>

// Saves the painter's state and restores it at the end of the scope: a copy of the drawing context
// whose settings (opacity, clip, transform) affect only what is drawn through it.
class EffectScope {
public:
    explicit EffectScope(QPainter& painter)
        : painter_(painter) {
        painter_.save();
    }
    ~EffectScope() { painter_.restore(); }
    EffectScope(const EffectScope&) = delete;
    EffectScope& operator=(const EffectScope&) = delete;

private:
    QPainter& painter_;
};
