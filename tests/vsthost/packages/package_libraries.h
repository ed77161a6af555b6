#pragma once

#include <string>
#include <vector>

// The .so files of an installed Debian package, as dpkg lists them.
std::vector<std::string> PackageLibraries(const std::string& package);
// The shared code library of the LSP package, which its plug-ins load; it is no plug-in itself.
bool IsLspCoreLibrary(const std::string& path);
