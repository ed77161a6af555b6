/*
 * Asks a plug-in for its chunk and copies it under one hold of the VST mutex, since the data stays
 * in the plug-in's memory. When Bytes and Refusal are both empty, the mutex was not had or the
 * plug-in gave size 0, and neither counts as a refusal.
 */
#include "vsthost/vst_plugin_chunk.h"

#include "vsthost/vst_limits.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_readable.h"

namespace {

constexpr int kChunkWaitMs = 5000;

} // namespace

TVstChunk ReadPluginChunk(TVSTPlugin& Host, bool ProgramOnly) {
    TVstChunk chunk;
    TVstMutexHold hold(kChunkWaitMs);
    if (!hold)
        return chunk;
    void* data = nullptr;
    const VstIntPtr size = Host.Dispatch(effGetChunk, ProgramOnly ? 1 : 0, 0, &data);
    if (size == 0)
        return chunk;
    if (size < 0 || size > kMaxVstChunkBytes) {
        chunk.Refusal = "it claims a chunk of " + std::to_string(size) + " bytes";
        if (size > 0)
            chunk.Refusal += ", more than the " + std::to_string(kMaxVstChunkBytes) + " the host takes";
        return chunk;
    }
    if (!CopyReadable(data, static_cast<std::size_t>(size), chunk.Bytes)) {
        // A refusal carries no partial data.
        chunk.Bytes.clear();
        chunk.Refusal = "it hands fewer than the " + std::to_string(size) + " bytes its chunk claims";
    }
    return chunk;
}
