#pragma once

#include <QString>

class QWebEngineProfile;

// What every effect page shares for the whole run: one off-the-record web profile with the network
// block, and the scripts that are inlined into each page.
namespace CustomEffectProfile {

// Created on first use; lives as long as the application object.
QWebEngineProfile* shared();
// three.js as built into the program's resources, read once; empty when the build has none.
const QString& threeSource();
// The web channel's client script from Qt's resources, read once.
const QString& channelSource();

} // namespace CustomEffectProfile
