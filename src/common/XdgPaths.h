#pragma once

#include <QString>

// The XDG base folders, honouring the environment and falling back to the documented defaults.
namespace XdgPaths {

QString configHome();
QString dataHome();
QString cacheHome();
// $XDG_DATA_HOME/Wendrel: the punctuality log and the effects folder live here.
QString wendrelDataFolder();
// $XDG_CACHE_HOME/Wendrel: the copies of calendar links and the pictures handed to other programs.
QString wendrelCacheFolder();
// $XDG_DATA_HOME/Wendrel/Effects: one script file per custom effect.
QString effectsFolder();

} // namespace XdgPaths
