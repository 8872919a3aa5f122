#pragma once

#include "panel/Panel.h"

#include <QString>
#include <functional>

// A panel window that remembers whether it is open and how: "open", "open-focus" or "closed"; calls
// `changed` after each change.
class RecordingPanel final : public Panel {
public:
    void show(const QRect& anchor, bool takeFocus) override;
    void close() override;
    bool isShown() const override { return state_ != QLatin1String("closed"); }
    void relayout() override {}
    void setDismissesOnClickOutside(bool dismisses) override { dismissesOnClickOutside_ = dismisses; }

    const QString& state() const { return state_; }
    bool dismissesOnClickOutside() const { return dismissesOnClickOutside_; }

    std::function<void()> changed;

private:
    void setState(const QString& state);

    QString state_ = QStringLiteral("closed");
    bool dismissesOnClickOutside_ = true;
};
