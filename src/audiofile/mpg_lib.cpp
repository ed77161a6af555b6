/*
 * Loads the mpg123 decoder at run time and wraps it as feed-style streams that turn MP3 bytes into
 * 16-bit samples. LoadMpgLib resolves the entry points into the one global gMpg, and the stream
 * functions call through those pointers. They first check that the library is loaded, so before a
 * successful load they fail or do nothing. A stream is opened, fed chunk by chunk and closed, all
 * while the library stays loaded.
 */
#include "audiofile/mpg_lib.h"

#include <mpg123.h>

#include "audiofile/codec_call.h"
#include "platform/loaded_library.h"

namespace {

struct MpgLibrary {
    LoadedLibrary library;
    decltype(&mpg123_init) init = nullptr;
    decltype(&mpg123_new) create = nullptr;
    decltype(&mpg123_format_none) formatNone = nullptr;
    decltype(&mpg123_format) format = nullptr;
    decltype(&mpg123_rates) rates = nullptr;
    decltype(&mpg123_open_feed) openFeed = nullptr;
    decltype(&mpg123_decode) decode = nullptr;
    decltype(&mpg123_delete) remove = nullptr;
};

MpgLibrary gMpg;

} // namespace

bool LoadMpgLib() {
    if (gMpg.library.Loaded())
        return true;
    auto& m = gMpg;
    if (!m.library.Load(kMpgLibLibrary,
                        {"mpg123_init", "mpg123_new", "mpg123_format_none", "mpg123_format", "mpg123_rates",
                         "mpg123_open_feed", "mpg123_decode", "mpg123_delete"}))
        return false;
    m.init = m.library.Entry<decltype(m.init)>("mpg123_init");
    m.create = m.library.Entry<decltype(m.create)>("mpg123_new");
    m.formatNone = m.library.Entry<decltype(m.formatNone)>("mpg123_format_none");
    m.format = m.library.Entry<decltype(m.format)>("mpg123_format");
    m.rates = m.library.Entry<decltype(m.rates)>("mpg123_rates");
    m.openFeed = m.library.Entry<decltype(m.openFeed)>("mpg123_open_feed");
    m.decode = m.library.Entry<decltype(m.decode)>("mpg123_decode");
    m.remove = m.library.Entry<decltype(m.remove)>("mpg123_delete");
    // On failure the library is unloaded again, so MpgLibLoaded stays false and the pointers just
    // filled are not called by the stream functions.
    if (CodecCall(m.init) != MPG123_OK) {
        m.library.Unload();
        return false;
    }
    return true;
}

bool MpgLibLoaded() {
    return gMpg.library.Loaded();
}

// Streams have to be closed before this: once the library is unloaded, MpgLib_CloseStream does
// nothing and their handles stay allocated.
void FreeMpgLib() {
    gMpg.library.Unload();
}

int MpgLib_OpenStream(TMpgStream& Stream) {
    Stream = nullptr;
    if (!MpgLibLoaded())
        return -1;
    int error = MPG123_OK;
    mpg123_handle* handle = CodecCall(gMpg.create, nullptr, &error);
    if (!handle)
        return -1;
    // 16-bit output at every rate the decoder offers, so that the file's own rate and channels
    // come out; the decoder's other settings (gapless trimming among them) keep their defaults.
    bool ok = CodecCall(gMpg.formatNone, handle) == MPG123_OK;
    const long* rates = nullptr;
    size_t count = 0;
    CodecCall(gMpg.rates, &rates, &count);
    for (size_t i = 0; ok && i < count; ++i)
        ok = CodecCall(gMpg.format, handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) ==
             MPG123_OK;
    if (!ok || CodecCall(gMpg.openFeed, handle) != MPG123_OK) {
        // The handle exists by now, so a failed setup must delete it; Stream stays null for the
        // caller.
        CodecCall(gMpg.remove, handle);
        return -1;
    }
    Stream = handle;
    return 0;
}

int MpgLib_DecodeChunk(TMpgStream Stream, const uint8_t* Input, int Count, int& OutCount, int Capacity,
                       uint8_t* Output) {
    OutCount = 0;
    if (!MpgLibLoaded() || !Stream)
        return -1;
    size_t done = 0;
    const auto capacity = size_t(Capacity > 0 ? Capacity : 0);
    // Negative counts were turned into 0, since a cast to size_t would make them huge.
    int result =
        CodecCall(gMpg.decode, Stream, Input, size_t(Count > 0 ? Count : 0), Output, capacity, &done);
    if (result == MPG123_NEW_FORMAT && done == 0)
        // The first frame's samples wait behind the format notice: take them at once.
        result = CodecCall(gMpg.decode, Stream, nullptr, size_t(0), Output, capacity, &done);
    // Set before the result is judged, so samples delivered along with an error or a request for
    // more input still reach the caller.
    OutCount = int(done);
    switch (result) {
    case MPG123_NEED_MORE:
        return 1;
    case MPG123_OK:
    case MPG123_NEW_FORMAT:
    case MPG123_DONE:
        return 0;
    default:
        return -1;
    }
}

void MpgLib_CloseStream(TMpgStream Stream) {
    if (MpgLibLoaded() && Stream)
        CodecCall(gMpg.remove, Stream);
}
