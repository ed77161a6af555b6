/*
 * Picks a .wav name when built and, through the error_code overload of remove, deletes without
 * throwing.
 */
#include "document/temp_wave_file.h"

#include <filesystem>
#include <system_error>

#include "base/file_helpers.h"
#include "base/folders.h"

TTempWave::TTempWave(const std::string& prefix) : name(GetUniqueFileName(prefix, gAudioTempDir, ".wav")) {}

TTempWave::~TTempWave() {
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
}
