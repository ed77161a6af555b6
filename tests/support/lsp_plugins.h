#pragma once

#include <string>

namespace sw::test {

// Where the LSP package (lsp-plugins-vst, installed by scripts/setup) puts its VST 2 plug-ins.
inline const std::string kLspPluginsDir = "/usr/lib/vst/lsp-plugins";

// The LSP core library keeps allocations in its own globals and never frees them. Held loaded for
// the rest of the process, they stay reachable instead of being reported as the host's leaks once
// a plug-in is unloaded. Empty when it is loaded, else why not.
std::string KeepLspCoreLoaded();

} // namespace sw::test
