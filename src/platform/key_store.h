#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The per-user key store: named string values under key paths such as "SOFTWARE/Morvane/1",
// kept in one ini file in the user's settings folder ($XDG_CONFIG_HOME/sonwick, by default
// ~/.config/sonwick), one section per key path. Key paths and value names match without regard
// to case.
std::filesystem::path KeyStoreFileName();

// Creates the key and the settings folder when needed; false when the value could not be stored.
bool KeyStoreWriteString(std::string_view keyPath, std::string_view name, std::string_view value);
std::string KeyStoreReadString(std::string_view keyPath, std::string_view name, const std::string& Default);
