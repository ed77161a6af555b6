/*
 * Finds the per-user ini file and reads or writes one string in it. Both calls work out the path
 * afresh from the environment and build their own TIniFile, so this code keeps no state between
 * them.
 */
#include "platform/key_store.h"

#include "platform/ini_file.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

std::filesystem::path KeyStoreFileName() {
    std::filesystem::path folder;
    // Only an absolute path counts: a relative or empty value falls through to HOME, then to the
    // user's passwd entry.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".config";
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        folder = std::filesystem::path(user->pw_dir) / ".config";
    }
    return folder / "sonwick" / "keys.ini";
}

bool KeyStoreWriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
    const auto file = KeyStoreFileName();
    std::error_code ec;
    // The error code only keeps this from throwing; the result comes from WriteString alone.
    std::filesystem::create_directories(file.parent_path(), ec);
    return TIniFile(file).WriteString(keyPath, name, value);
}

std::string KeyStoreReadString(std::string_view keyPath, std::string_view name, const std::string& Default) {
    return TIniFile(KeyStoreFileName()).ReadString(keyPath, name, Default);
}
