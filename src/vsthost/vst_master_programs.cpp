#include "base/memory_stream.h"
#include "base/stream_errors.h"
#include "base/stream_helpers.h"
#include "plugin/data_reader.h"
#include "plugin/fx_file_headers.h"
#include "vsthost/vst_plugin_chunk.h"
#include "vsthost/vst_plugin_master.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kStateTag[] = "vXpS";
constexpr int16_t kStateVersion = 1;

} // namespace

// A chunk the host will not take fails the whole file, which is then not written.
int32_t TVSTPluginMaster::WriteChunk(TStream& Stream, bool ProgramOnly) {
    const TVstChunk chunk = ReadPluginChunk(*Host, ProgramOnly);
    if (!chunk.Refusal.empty()) {
        throw EWriteError("The programs of " + Host->PluginName() + " (" + ModuleFileName +
                          ") cannot be saved: " + chunk.Refusal + ".");
    }
    Stream.WriteBuffer(chunk.Bytes.data(), static_cast<int64_t>(chunk.Bytes.size()));
    return static_cast<int32_t>(chunk.Bytes.size());
}

int32_t TVSTPluginMaster::ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly) {
    if (!Host->Loaded()) {
        return 0;
    }
    if (Size <= 0 || Size > Stream.Remaining()) {
        ReportInvalid(ProgramOnly ? "program" : "bank",
                      "The data is damaged: the plug-in's data is missing.");
        return 0;
    }
    std::string chunk(static_cast<std::size_t>(Size), '\0');
    Stream.ReadBuffer(chunk.data(), Size);
    Host->Dispatch(effSetChunk, ProgramOnly ? 1 : 0, Size, chunk.data());
    return Size;
}

// A chunk-form file whose header claims more chunk bytes than follow it is refused before the
// plug-in sees any of them: a plug-in would read a cut chunk as if it were whole.
bool TVSTPluginMaster::ChunkFits(TStream& Stream, bool ProgramOnly) {
    const int64_t start = Stream.Position();
    const int size = ProgramOnly ? kFxProgramChunkHeaderSize : kFxBankChunkHeaderSize;
    TDataReader in(Stream);
    int32_t claimed = 0;
    int64_t held = 0;
    if (in.Remaining() >= size && !in.PeekTag(kFxFormLetterOffset, "x", 1)) {
        const TFxHeader header = ReadFxHeader(in, size, false);
        if (header.FxMagic == (ProgramOnly ? kFxProgramChunk : kFxBankChunk)) {
            claimed = header.ChunkSize;
            held = in.Remaining();
        }
    }
    Stream.SetPosition(start);
    if (claimed <= held) {
        return true;
    }
    ReportInvalid(ProgramOnly ? "program" : "bank", "The data is damaged: the plug-in's data claims " +
                                                        std::to_string(claimed) + " bytes, the file holds " +
                                                        std::to_string(held) + ".");
    return false;
}

bool TVSTPluginMaster::ReadFxpStream(TStream& Stream) {
    return ChunkFits(Stream, true) && Undoable(Stream, [&] { return TDSPPLuginX::ReadFxpStream(Stream); });
}

bool TVSTPluginMaster::OpenBankFile(TStream& Stream, int16_t Version) {
    return ChunkFits(Stream, false) &&
           Undoable(Stream, [&] { return TDSPPLuginX::OpenBankFile(Stream, Version); });
}

// The plug-in takes its chunk, and a parameter bank its program names, as soon as the reader
// reaches them, before the reader has seen the rest of the data: a read that fails afterwards
// puts the plug-in and the wrapper back as they were, from what they held before it. The names
// are kept apart because a plug-in's bank chunk need not hold them; they go back first, since the
// plug-in names only its current program, which the state then chooses again.
bool TVSTPluginMaster::Undoable(TStream& Stream, const std::function<bool()>& Read) {
    const int64_t start = Stream.Position();
    TMemoryStream saved;
    WriteState(saved);
    std::vector<std::optional<std::string>> names(static_cast<std::size_t>(NumPrograms));
    for (int32_t i = 0; i < NumPrograms; ++i) {
        if (std::string name; Host->TryProgramNameIndexed(i, name)) {
            names[static_cast<std::size_t>(i)] = name;
        }
    }
    if (Read()) {
        return true;
    }
    for (int32_t i = 0; i < NumPrograms; ++i) {
        if (const auto& name = names[static_cast<std::size_t>(i)]) {
            Host->SetProgram(i);
            Host->SetProgramName(*name);
        }
    }
    saved.SetPosition(0);
    TDSPPLuginX::ReadState(saved);
    ReadWrapperState(saved);
    Stream.SetPosition(start);
    return false;
}

int32_t TVSTPluginMaster::WriteState(TStream& Stream) {
    const int32_t written = TDSPPLuginX::WriteState(Stream);
    WriteParamBlock(Stream, kFrameworkParams);
    ControllerMap.WriteToStream(Stream);
    Stream.WriteBuffer(kStateTag, 4);
    WriteInt16(Stream, kStateVersion);
    WriteUInt8(Stream, MidiProgramMode ? 1 : 0);
    return written;
}

bool TVSTPluginMaster::ReadState(TStream& Stream) {
    return Undoable(Stream, [&] {
        try {
            if (!TDSPPLuginX::ReadState(Stream)) {
                return false;
            }
            ReadWrapperState(Stream);
            return true;
        } catch (const EReadError& error) {
            ReportDamage("state", error);
            return false;
        }
    });
}

// The framework's values, the controller map and the wrapper's own block. A state without the
// wrapper's block (older ones) leaves MidiProgramMode and the stream where they are.
void TVSTPluginMaster::ReadWrapperState(TStream& Stream) {
    ReadParamBlock(Stream);
    ControllerMap.ReadFromStream(Stream);
    TDataReader in(Stream);
    const int64_t left = in.Remaining();
    if (left == 0 || !in.PeekTag(0, kStateTag, static_cast<int>(std::min<int64_t>(left, 4)))) {
        return;
    }
    if (left < 7) {
        throw EDamagedData("its block \"vXpS\" is cut short");
    }
    in.Skip(4);
    in.Int16();
    MidiProgramMode = in.UInt8() != 0;
}

// Without a plug-ins folder the name would be a bare file name in whatever folder is current.
void TVSTPluginMaster::LoadDefaultBankIf(bool Load) {
    std::error_code error;
    if (!GetInstrumentName().empty() && !std::filesystem::exists(GetFactoryBankName(), error)) {
        TDSPPLuginX::LoadDefaultBankIf(Load);
    }
}
