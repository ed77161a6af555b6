/*
 * Loads the software driver from one fixed path and drops the handle, so nothing here can unload
 * it.
 */
#include "support/gl_driver.h"

#include <dlfcn.h>
#include <filesystem>

namespace sw::test {

std::string KeepGlDriverLoaded() {
    const std::filesystem::path driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    if (!std::filesystem::exists(driver)) {
        return "";
    }
    return dlopen(driver.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr ? "" : dlerror();
}

} // namespace sw::test
