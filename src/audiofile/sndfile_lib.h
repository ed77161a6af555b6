#pragma once

#include <cstdint>
#include <string>

#include <sndfile.h>

// libsndfile, loaded at run time by its soname. Every call answers kSndFileMissing (or no handle
// for sf_open) while the library is not loaded.
inline constexpr char kSndFileLibrary[] = "libsndfile.so.1";
inline constexpr int kSndFileMissing = 90112;

// The libsndfile commands the program sends.
inline constexpr int kSfGetFormatMajorCount = 0x1030;
inline constexpr int kSfGetFormatMajor = 0x1031;
inline constexpr int kSfModeRead = 0x10;

bool LoadLibSndFile();
bool LibSndFileLoaded();
void FreeLibSndFile();

SNDFILE* SfOpen(const std::string& path, int mode, SF_INFO& info);
int SfCommand(SNDFILE* handle, int command, void* data, int size);
int64_t SfReadShort(SNDFILE* handle, int16_t* buffer, int64_t items);
int64_t SfReadFloat(SNDFILE* handle, float* buffer, int64_t items);
int64_t SfWriteFloat(SNDFILE* handle, const float* buffer, int64_t items);
// The library's error number of handle (kSndFileMissing when not loaded).
int SfError(SNDFILE* handle);
int SfClose(SNDFILE* handle);
