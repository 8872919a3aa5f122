#pragma once

#include "platform/linux/X11WindowList.h"
#include "presence/PresenceBackend.h"

// A window from the X server's list. Its title and size come from the X server; identifier,
// description, children and pressing from the same window's accessibility element, when there is one.
class X11WindowElement final : public PresenceElement {
public:
    X11WindowElement(X11Window window, PresenceElementPtr accessible);

    std::optional<QString> title() const override { return window_.title; }
    std::optional<QString> identifier() const override;
    std::optional<QString> description() const override;
    std::optional<QString> value() const override;
    std::optional<QSizeF> size() const override { return QSizeF(window_.size); }
    std::vector<PresenceElementPtr> children() const override;
    bool press() override;

private:
    X11Window window_;
    PresenceElementPtr accessible_;
};
