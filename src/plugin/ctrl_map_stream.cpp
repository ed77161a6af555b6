/*
 * Saves a controller map to a stream or file and reads it back. The layout is a tag and version,
 * the rows of the numbered sources, the rows of the single sources, then the names in the same two
 * groups; the reader has to walk it in exactly that order, as few parts are labelled. Loading
 * parses into a separate map and hands its mappings over under the DSP lock only when everything
 * was read. The dialogs call the file functions, which pass the data through a memory stream to
 * the stream functions.
 */
#include "base/file_dialogs.h"
#include "base/file_helpers.h"
#include "base/ini_helpers.h"
#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "base/stream_helpers.h"
#include "base/string_helpers.h"
#include "platform/dsp_lock.h"
#include "plugin/data_reader.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/file_saving.h"
#include "plugin/param_ctrl_map.h"

#include <algorithm>
#include <functional>

namespace {

constexpr char kTag[] = "PcMp";
// Rows of version 2 carry a byte for AsInteger that rows of version 1 lack.
constexpr int16_t kVersion = 2;
// Stands where the curve byte would be and ends the row, so 255 cannot serve as a curve number.
constexpr uint8_t kDefaultShape = 255;
// The fewest bytes a stored row and a stored name take.
constexpr int64_t kMinRowBytes = 15;
constexpr int64_t kMinNameBytes = 4;

// The type is written as a byte in front of the section, and 0 there means an absent mapping, so a
// type must be nonzero and fit a byte.
struct SingleSource {
    int32_t Type;
    std::unique_ptr<TParamCtrlMapping> TParamCtrlMap::*Mapping;
};
// The single sources in the order of the stream.
constexpr SingleSource kSingles[] = {{cstChannelPressure, &TParamCtrlMap::ChannelPressureMapping},
                                     {cstKeyPressure, &TParamCtrlMap::KeyPressureMapping},
                                     {cstPitchBend, &TParamCtrlMap::PitchBendMapping}};

struct NumberedSource {
    int32_t Type;
    TCCMappings TParamCtrlMap::*Mappings;
};
// This order is part of the format: the numbered sections store no type, so the reader knows a
// section's source by its place alone.
constexpr NumberedSource kNumbered[] = {{cstCC, &TParamCtrlMap::CCMappings},
                                        {cstRPN, &TParamCtrlMap::RPNMappings},
                                        {cstNRPN, &TParamCtrlMap::NRPNMappings}};

// ReadRow must mirror this field by field. A row of default shape takes 4 + 1 + 4 + 1 + 1 + 4 + 1
// = 16 bytes, one with its own shape 8 more, and target kind 3 adds another 4.
void WriteRow(TStream& stream, int32_t number, const TParamCtrlRow& row) {
    WriteInt32(stream, number);
    WriteUInt8(stream, row.TargetKind);
    WriteInt32(stream, row.Target);
    WriteUInt8(stream, row.Learned ? 1 : 0);
    WriteUInt8(stream, row.AsInteger ? 1 : 0);
    WriteInt32(stream, row.Extra);
    if (row.TargetKind == 3) {
        WriteInt32(stream, row.Extra2);
    }
    if (row.HasDefaultShape()) {
        WriteUInt8(stream, kDefaultShape);
        return;
    }
    WriteUInt8(stream, row.Curve);
    for (const int16_t value : {row.RangeLow, row.RangeHigh, row.RippleDepthRaw, row.RippleRateRaw}) {
        WriteInt16(stream, value);
    }
}

// Every row with a target, numbers upward and rows in order: the rows the stream holds.
template <class Visit> void ForEachUsedRow(const TCCMappings& table, Visit visit) {
    for (std::size_t number = 0; number < table.size(); ++number) {
        if (!table[number]) {
            continue;
        }
        for (const TParamCtrlRow& row : table[number]->Rows) {
            if (row.Target >= 0) {
                visit(static_cast<int32_t>(number), row);
            }
        }
    }
}

// A name of blanks alone counts as none. The count and the loop in WriteToStream both use this
// test, so they agree.
bool Named(const std::unique_ptr<TParamCtrlMapping>& mapping) {
    return mapping && !Trim(mapping->Name).empty();
}

std::string CutName(const std::string& name) {
    return name.substr(0, TParamCtrlMapping::kNameMax);
}

} // namespace

int32_t TParamCtrlMap::WriteToStream(TStream& Stream) {
    const int64_t start = Stream.Position();
    Stream.WriteBuffer(kTag, 4);
    WriteInt16(Stream, kVersion);
    for (const NumberedSource& source : kNumbered) {
        const TCCMappings& table = this->*source.Mappings;
        int32_t count = 0;
        // The count stands before the rows, so the table is walked twice with the same filter; a
        // row counted but not written would shift everything after it.
        ForEachUsedRow(table, [&](int32_t, const TParamCtrlRow&) { ++count; });
        WriteInt32(Stream, count);
        ForEachUsedRow(table,
                       [&](int32_t number, const TParamCtrlRow& row) { WriteRow(Stream, number, row); });
    }
    for (const SingleSource& source : kSingles) {
        const auto& mapping = this->*source.Mapping;
        WriteUInt8(Stream, mapping ? static_cast<uint8_t>(source.Type) : 0);
        if (mapping) {
            WriteInt32(Stream, static_cast<int32_t>(mapping->Rows.size()));
            // Unlike the numbered tables, rows without a target are written too, which is why the
            // plain row count is right here. Their number is a filler 0.
            for (const TParamCtrlRow& row : mapping->Rows) {
                WriteRow(Stream, 0, row);
            }
        }
    }
    for (const NumberedSource& source : kNumbered) {
        const TCCMappings& table = this->*source.Mappings;
        WriteInt32(Stream, static_cast<int32_t>(std::count_if(table.begin(), table.end(), Named)));
        for (std::size_t number = 0; number < table.size(); ++number) {
            if (Named(table[number])) {
                WriteInt16(Stream, static_cast<int16_t>(number));
                WriteStr16(Stream, table[number]->Name);
            }
        }
    }
    for (const SingleSource& source : kSingles) {
        const auto& mapping = this->*source.Mapping;
        WriteUInt8(Stream, Named(mapping) ? static_cast<uint8_t>(source.Type) : 0);
        if (Named(mapping)) {
            WriteStr16(Stream, mapping->Name);
        }
    }
    // The number of bytes written, whatever the stream held before the map.
    return static_cast<int32_t>(Stream.Position() - start);
}

void TParamCtrlMap::ReadRow(TDataReader& In, int32_t Type, int16_t Version) {
    const int32_t number = In.Int32();
    const uint8_t kind = In.UInt8();
    const int32_t target = In.Int32();
    // The row joins the map before its remaining fields are read, so a stream that ends midway
    // leaves it half filled; ReadFromStream therefore reads into a temporary map. Single sources
    // ignore the stored number.
    TParamCtrlRow* row = AppendRow(Type, Single(Type) ? 0 : number);
    if (!row) {
        throw EDamagedData("a row of source " + std::to_string(Type) + " is numbered " +
                           std::to_string(number) + ", outside 0.." +
                           std::to_string((Type == cstCC ? kCCNumbers : kParamNumbers) - 1));
    }
    row->TargetKind = kind;
    row->Target = target;
    row->Learned = In.UInt8() != 0;
    // The version is tested first so that no byte is consumed for version 1, where the next byte
    // already belongs to Extra.
    row->AsInteger = Version >= 2 && In.UInt8() != 0;
    row->Extra = In.Int32();
    row->Extra2 = kind == 3 ? In.Int32() : 0;
    const uint8_t shape = In.UInt8();
    // With the default marker nothing more follows, and the shape fields stay as AppendRow made
    // them.
    if (shape != kDefaultShape) {
        row->Curve = shape;
        row->RangeLow = In.Int16();
        row->RangeHigh = In.Int16();
        row->RippleDepthRaw = In.Int16();
        row->RippleRateRaw = In.Int16();
    }
}

void TParamCtrlMap::ReadRows(TDataReader& In, int32_t Type, int16_t Version) {
    const int32_t count = In.Int32();
    // The smallest row is one of version 1 with the default shape: 4 + 1 + 4 + 1 + 4 + 1 = 15
    // bytes. A count of 1000 thus needs at least 15000 bytes, and this is checked before any row
    // is appended.
    In.CheckCount(count, kMinRowBytes, "controller row");
    for (int32_t i = 0; i < count; ++i) {
        ReadRow(In, Type, Version);
    }
}

void TParamCtrlMap::ReadNames(TDataReader& In, int32_t Type) {
    const int32_t count = In.Int32();
    // Two of the four bytes are the number, which leaves two for the shortest stored string.
    In.CheckCount(count, kMinNameBytes, "controller name");
    for (int32_t i = 0; i < count; ++i) {
        const int16_t number = In.Int16();
        const std::string name = In.Str16();
        // Names of numbers without a mapping are read and dropped.
        if (TParamCtrlMapping* mapping = GetMapping(Type, number)) {
            mapping->Name = CutName(name);
        }
    }
}

int32_t TParamCtrlMap::ReadFromStream(TStream& Stream) {
    const int64_t start = Stream.Position();
    // Read into a map of its own first: damaged data changes nothing.
    TParamCtrlMap read(nullptr);
    try {
        if (!read.ReadMappings(Stream)) {
            // A missing tag is answered with 0 and not with an exception, and the present mappings
            // stay.
            return 0;
        }
    } catch (const EReadError&) {
        // Puts the stream back where the map began before passing the error on.
        Stream.SetPosition(start);
        throw;
    }
    {
        // The lock covers only the handover; the slow parsing is over by now, so the lock is held
        // briefly.
        TDspLockGuard lock;
        TakeMappings(read);
    }
    return static_cast<int32_t>(Stream.Position() - start);
}

bool TParamCtrlMap::ReadMappings(TStream& Stream) {
    TDataReader in(Stream);
    if (!in.Tag(kTag, 4)) {
        return false;
    }
    BeginUpdate();
    const int16_t version = in.Int16();
    for (const NumberedSource& source : kNumbered) {
        ReadRows(in, source.Type, version);
    }
    for (int single = 0; single < 3; ++single) {
        // Each of the three slots names its own source, so they need not come in the order of
        // kSingles.
        const uint8_t type = in.UInt8();
        if (type == 0) {
            continue;
        }
        if (!Single(type)) {
            throw EDamagedData("a single controller section names the source " + std::to_string(type));
        }
        ReadRows(in, type, version);
    }
    for (const NumberedSource& source : kNumbered) {
        ReadNames(in, source.Type);
    }
    for (int single = 0; single < 3; ++single) {
        const uint8_t type = in.UInt8();
        if (type == 0) {
            continue;
        }
        // Read before the mapping is looked up, so that a dropped name still moves the stream on
        // to the next slot. An unknown source is ignored here, while in the row sections it raises
        // an error.
        const std::string name = in.Str16();
        if (TParamCtrlMapping* mapping = Single(type) ? GetMapping(type, 0) : nullptr) {
            mapping->Name = CutName(name);
        }
    }
    return true;
}

int32_t TParamCtrlMap::LoadFromFile(const std::string& FileName) {
    TMemoryStream file;
    // Outside the try block, so a failure to load the file itself reaches the caller, and
    // RunMapDialog reports it if it is an EStreamError.
    file.LoadFromFile(FileName);
    int32_t read = 0;
    // This text stands when the tag is missing; damaged data replaces it with the reader's own
    // message. Both cases end in a return of 0.
    std::string reason = "It is no controller map.";
    try {
        read = ReadFromStream(file);
    } catch (const EReadError& error) {
        reason = error.what();
    }
    if (read == 0) {
        ShowInfo("Invalid controller map " + FileName + ", will not load.\n" + reason);
    }
    return read;
}

int32_t TParamCtrlMap::SaveToFile(const std::string& FileName) {
    TMemoryStream data;
    const int32_t written = WriteToStream(data);
    // The map is complete in memory before the file is touched, so an error while composing it
    // leaves an existing file alone.
    SaveAtomically(FileName, data);
    return written;
}

namespace {

constexpr char kFolderSection[] = "CCMAPS";
constexpr char kFolderKey[] = "CURRENTDIR";

// Asks for a ".ccm" file in the remembered folder, remembers the folder of the file chosen and
// runs the command on it; a file that cannot be read or written is told.
bool RunMapDialog(TDSPBasePlugin* plugin, const char* title, bool save,
                  const std::function<bool(const std::string&)>& command) {
    FileDialogRequest request;
    request.Title = title;
    request.DefaultExt = "ccm";
    request.Filter = "CC Maps(*.ccm)|*.ccm";
    const std::string data = plugin ? plugin->GetDataFolder() : std::string();
    // Without a data folder the default stays empty, since appending to it would give a bare
    // relative "ccmaps/".
    request.InitialDir = IniReadString(kFolderSection, kFolderKey, data.empty() ? data : data + "ccmaps/");
    request.FileMustExist = !save;
    request.OverwritePrompt = save;
    std::string file;
    if (!(save ? SaveFileDialog(request, file) : OpenFileDialog(request, file))) {
        return false;
    }
    // Remembered before the command runs, so the next dialog opens here even if this file fails.
    IniWriteString(kFolderSection, kFolderKey, ExtractPathPart(file));
    try {
        return command(file);
    } catch (const EStreamError& error) {
        ShowError(error.what());
        return false;
    }
}

} // namespace

bool TParamCtrlMap::LoadDialog() {
    // False covers a cancelled dialog as well as a file that did not load, and the user has
    // already been told of the latter.
    return RunMapDialog(Plugin, "Load Controller Map...", false,
                        [this](const std::string& file) { return LoadFromFile(file) > 0; });
}

bool TParamCtrlMap::SaveDialog() {
    // Even a map without rows or names passes this test: tag and version take 6 bytes, the six
    // counts 24 and the six type bytes 6, together 36.
    return RunMapDialog(Plugin, "Save Controller Map...", true,
                        [this](const std::string& file) { return SaveToFile(file) > 0; });
}
