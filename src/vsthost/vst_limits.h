#pragma once

#include "vsthost/vst_interface.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What a plug-in may declare before the host refuses it, and the reasons a library is not a
// usable VST 2 effect, as the user reads them.

// More inputs, outputs or programs than this is taken as a broken record, not a real plug-in.
inline constexpr int kMaxVstCount = 4096;
// A declared delay longer than this is taken as a broken record and held to it.
inline constexpr int kMaxDelaySeconds = 10;
// A chunk of programs larger than this is taken as a broken claim, never read or allocated.
inline constexpr std::int64_t kMaxVstChunkBytes = std::int64_t{64} << 20;
// What hosts conventionally hand a plug-in for a text, terminator included.
inline constexpr std::size_t kVstTextBytes = 256;

inline constexpr const char* kReasonNoEntry = "it has no VST entry point";
inline constexpr const char* kReasonNoEffect = "its entry returned no effect";

// Empty when the counts are usable, else "it declares <n> inputs" (or outputs, or programs).
std::string AbsurdCountReason(const AEffect& Effect);

// "<file> is not a usable VST 2 effect: <reason>."
std::string NotUsableMessage(const std::string& FileName, const std::string& Reason);
