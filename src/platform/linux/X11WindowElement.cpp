#include "platform/linux/X11WindowElement.h"

X11WindowElement::X11WindowElement(X11Window window, PresenceElementPtr accessible)
    : window_(std::move(window))
    , accessible_(std::move(accessible)) {}

std::optional<QString> X11WindowElement::identifier() const {
    return accessible_ ? accessible_->identifier() : std::nullopt;
}

std::optional<QString> X11WindowElement::description() const {
    return accessible_ ? accessible_->description() : std::nullopt;
}

std::optional<QString> X11WindowElement::value() const {
    return accessible_ ? accessible_->value() : std::nullopt;
}

std::vector<PresenceElementPtr> X11WindowElement::children() const {
    return accessible_ ? accessible_->children() : std::vector<PresenceElementPtr>{};
}

bool X11WindowElement::press() {
    return accessible_ && accessible_->press();
}
