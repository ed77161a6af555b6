#pragma once

#include <string>

class TVSTPlugin;

// A plug-in's own chunk of programs (one program, or the bank), copied while the plug-in cannot
// change it. A claim the host will not follow leaves Bytes empty and says why in Refusal: a size
// below 0 or past kMaxVstChunkBytes is never read or allocated, and a size that runs past the
// memory the plug-in handed over is not read beyond it.
struct TVstChunk {
    std::string Bytes;
    std::string Refusal;
};

TVstChunk ReadPluginChunk(TVSTPlugin& Host, bool ProgramOnly);
