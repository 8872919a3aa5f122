#pragma once

#include "common/Autostart.h"

#include <memory>

// The autostart registration of this desktop for the running program: the Background portal inside a Flatpak
// sandbox, else the XDG autostart entry.
std::unique_ptr<Autostart> makeDesktopAutostart();
