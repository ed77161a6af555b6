#pragma once

#include "dsp/dsp_context.h"

#include <functional>
#include <string>

class TDSPPLuginX;

// What a plug-in file on disk is to the effect loader.
enum class TPluginFileEffectKind { None, Instrument, Effect };

// How the effect loader reaches hosted plug-ins: the VST host lies above it, so the program
// installs the host's answers at start-up; tests install their own. Without a handler no file is
// an effect.
struct TPluginFileEffectHandler {
    // The kind of the file for an effect opened at the rate and block length of Opening; a
    // library found unusable costs the user the host's message saying why, at every pick, and
    // is None.
    std::function<TPluginFileEffectKind(const std::string& FileName, const TDSPContext& Opening)> classify;
    // A new, empty wrapper of a hosted effect, owned by the caller; InitPlugin loads the library
    // named by its ModuleFileName.
    std::function<TDSPPLuginX*()> createWrapper;
};

// Replaces the handler; returns the one installed before.
TPluginFileEffectHandler SetPluginFileEffectHandler(TPluginFileEffectHandler Handler);
TPluginFileEffectKind ClassifyPluginFileEffect(const std::string& FileName, const TDSPContext& Opening);
// Null without a handler.
TDSPPLuginX* CreatePluginFileWrapper();
