#pragma once

#include <string>
#include <vector>

class TDSPPLuginX;

// Makes one built-in effect and answers its plug-in handle (GetPluginHandle); the caller owns the
// effect (*handle) from then on. A factory does not initialise the effect: the effect loader gives
// it its rate, host messages and InitPlugin.
using TEffectFactory = TDSPPLuginX* const* (*)();

// The built-in effects by module file name. The libraries that hold the units fill it in their
// start-up step; the effect loader, which lives below them, finds a unit here only by its name.
// Names compare without regard to case, and a folder in front of the file name is ignored.

// Adds or replaces the factory of a module file name.
void RegisterEffectFactory(const std::string& ModuleFileName, TEffectFactory Factory);
// Removes the name; nothing when it is not registered.
void UnregisterEffectFactory(const std::string& ModuleFileName);
// The factory of the name, or null.
TEffectFactory FindEffectFactory(const std::string& ModuleFileName);
// Every registered module file name, as registered, in the order of registration.
std::vector<std::string> RegisteredEffectModules();
