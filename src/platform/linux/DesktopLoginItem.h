#pragma once

#include "common/LoginItem.h"

#include <memory>

// The login item of this desktop for the running program: the Background portal inside a Flatpak
// sandbox, else the XDG autostart entry.
std::unique_ptr<LoginItem> makeDesktopLoginItem();
