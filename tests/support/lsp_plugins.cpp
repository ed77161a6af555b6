/*
 * Opens each library whose name starts with lsp-plugins-vst2- and never closes its handle,
 * stopping at the first failure.
 */
#include "support/lsp_plugins.h"

#include <dlfcn.h>
#include <filesystem>

namespace sw::test {

std::string KeepLspCoreLoaded() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kLspPluginsDir, error)) {
        if (entry.path().filename().string().rfind("lsp-plugins-vst2-", 0) == 0 &&
            dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
            return dlerror();
        }
    }
    // A folder that cannot be opened skips the loop.
    return error ? error.message() : "";
}

} // namespace sw::test
