#pragma once

#include "base/stream.h"
#include "base/stream_helpers.h"
#include "plugin/data_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw::test {

// A sub-preset record of group Group with the given values, as another program might write it.
inline void WriteRecord(TStream& Stream, int16_t Group, const std::string& Name,
                        const std::vector<float>& Values) {
    Stream.WriteBuffer("sPsT", 4);
    WriteInt16(Stream, 28);
    WriteInt16(Stream, Group);
    WriteStr16(Stream, Name);
    WriteInt32(Stream, static_cast<int32_t>(Values.size()));
    for (const float value : Values) {
        WriteFloat(Stream, value);
    }
}

} // namespace sw::test
