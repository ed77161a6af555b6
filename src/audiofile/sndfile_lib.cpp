/*
 * Loads libsndfile at run time and passes calls on to it through one global table of entry points.
 * LoadLibSndFile must succeed first; until then SfOpen answers nullptr and the other wrappers
 * kSndFileMissing. A handle from SfOpen has to go back through SfClose while the library is still
 * loaded, as afterwards SfClose no longer reaches it.
 */
#include "audiofile/sndfile_lib.h"

#include "audiofile/codec_call.h"
#include "platform/loaded_library.h"

namespace {

// The pointer types are taken from the declarations in the library's header; decltype does not
// evaluate its operand, so nothing here links to the functions themselves.
struct SndFileLibrary {
    LoadedLibrary library;
    decltype(&sf_open) open = nullptr;
    decltype(&sf_command) command = nullptr;
    decltype(&sf_read_short) readShort = nullptr;
    decltype(&sf_read_float) readFloat = nullptr;
    decltype(&sf_write_float) writeFloat = nullptr;
    decltype(&sf_error) error = nullptr;
    decltype(&sf_close) close = nullptr;
};

SndFileLibrary gSndFile;

} // namespace

bool LoadLibSndFile() {
    if (gSndFile.library.Loaded())
        return true;
    auto& s = gSndFile;
    if (!s.library.Load(kSndFileLibrary, {"sf_open", "sf_command", "sf_read_short", "sf_read_float",
                                          "sf_write_float", "sf_error", "sf_close"}))
        return false;
    // Another entry point needs a field, its name in the list above and a line here.
    s.open = s.library.Entry<decltype(s.open)>("sf_open");
    s.command = s.library.Entry<decltype(s.command)>("sf_command");
    s.readShort = s.library.Entry<decltype(s.readShort)>("sf_read_short");
    s.readFloat = s.library.Entry<decltype(s.readFloat)>("sf_read_float");
    s.writeFloat = s.library.Entry<decltype(s.writeFloat)>("sf_write_float");
    s.error = s.library.Entry<decltype(s.error)>("sf_error");
    s.close = s.library.Entry<decltype(s.close)>("sf_close");
    return true;
}

bool LibSndFileLoaded() {
    return gSndFile.library.Loaded();
}

void FreeLibSndFile() {
    // The pointers keep their old values, which is why the wrappers ask whether the library is
    // loaded and do not test the pointers.
    gSndFile.library.Unload();
}

SNDFILE* SfOpen(const std::string& path, int mode, SF_INFO& info) {
    return LibSndFileLoaded() ? CodecCall(gSndFile.open, path.c_str(), mode, &info) : nullptr;
}

int SfCommand(SNDFILE* handle, int command, void* data, int size) {
    return LibSndFileLoaded() ? CodecCall(gSndFile.command, handle, command, data, size) : kSndFileMissing;
}

int64_t SfReadShort(SNDFILE* handle, int16_t* buffer, int64_t items) {
    // Items are single samples, not frames: 100 stereo frames are 200 items.
    return LibSndFileLoaded() ? CodecCall(gSndFile.readShort, handle, buffer, sf_count_t(items))
                              : kSndFileMissing;
}

int64_t SfReadFloat(SNDFILE* handle, float* buffer, int64_t items) {
    return LibSndFileLoaded() ? CodecCall(gSndFile.readFloat, handle, buffer, sf_count_t(items))
                              : kSndFileMissing;
}

int64_t SfWriteFloat(SNDFILE* handle, const float* buffer, int64_t items) {
    return LibSndFileLoaded() ? CodecCall(gSndFile.writeFloat, handle, buffer, sf_count_t(items))
                              : kSndFileMissing;
}

int SfError(SNDFILE* handle) {
    return LibSndFileLoaded() ? CodecCall(gSndFile.error, handle) : kSndFileMissing;
}

int SfClose(SNDFILE* handle) {
    return LibSndFileLoaded() ? CodecCall(gSndFile.close, handle) : kSndFileMissing;
}
