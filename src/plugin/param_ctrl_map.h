#pragma once

#include "base/stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDSPBasePlugin;
class TDataReader;

// The sources a controller map knows, by the MIDI status byte of the source (20 and 21 for the
// parameter numbers).
enum TCtrlSourceType : int32_t {
    cstRPN = 20,
    cstNRPN = 21,
    cstKeyPressure = 160,
    cstCC = 176,
    cstChannelPressure = 208,
    cstPitchBend = 224,
};

// How many numbers a numbered source has: 128 controllers, 16384 parameter numbers.
inline constexpr int32_t kCCNumbers = 128;
inline constexpr int32_t kParamNumbers = 16384;

// One target of a mapping and how the incoming value is shaped on its way there. The doubles are
// derived from the raw fields (value / 4000) by TParamCtrlMap::Rebuild.
struct TParamCtrlRow {
    double Start = 0;
    double End = 1;
    double RippleRate = 0.25;
    double RippleDepth = 0;
    int32_t Target = -1; // a parameter, internal controller or input index; -1 the row is unused
    int32_t Extra = 0;   // second key (target kind 3: the input's link)
    int32_t Extra2 = 0;  // stored only for target kind 3
    int16_t RangeLow = 0;
    int16_t RangeHigh = 4000;
    int16_t RippleDepthRaw = 0;
    int16_t RippleRateRaw = 1000;
    uint8_t TargetKind = 0; // 0 parameter, 1 internal controller, 2 outgoing MIDI, 3 input gain
    uint8_t Curve = 1;      // CurveValue's curve, 1..10
    bool Learned = false;
    bool AsInteger = false; // the incoming MIDI value is the parameter's plain value

    // Curve 1 over the whole range without ripple.
    bool HasDefaultShape() const;
    void UpdateDerived();
};

struct TParamCtrlMapping {
    static constexpr std::size_t kNameMax = 64;
    std::string Name;
    std::vector<TParamCtrlRow> Rows;
};

// Mappings by number; an empty place has no mapping.
using TCCMappings = std::vector<std::unique_ptr<TParamCtrlMapping>>;
struct TUsedCCIndex {
    int32_t Mapping; // the number
    int32_t Row;
};
using TUsedCCIndexArray = std::vector<TUsedCCIndex>;

// Which incoming MIDI sources drive which targets of a plug-in. Edited on the window thread under
// the plug-in lock and read by the MIDI handling under the same lock, through the used lists:
// every row with a target, rebuilt after each change.
class TParamCtrlMap {
public:
    // Plugin is told of every rebuild; null for a map of its own (a file being read).
    explicit TParamCtrlMap(TDSPBasePlugin* Plugin);
    TParamCtrlMap(const TParamCtrlMap&) = delete;
    TParamCtrlMap& operator=(const TParamCtrlMap&) = delete;

    // While an update bracket is open nothing is rebuilt; closing the last one rebuilds.
    void BeginUpdate();
    void EndUpdate();
    void Changed();
    void Clear();

    // The row of the mapping Number of source Type whose kind and target are Kind and Target,
    // made (with the mapping) when missing. Null for an unknown type or a number outside the
    // source's numbers; the single sources ignore Number.
    TParamCtrlRow* AddMapping(int32_t Type, uint8_t Kind, int32_t Target, int32_t Number);
    // The same for the numbered sources, rows told apart by their Extra too.
    TParamCtrlRow* AddMappingExtra(int32_t Type, uint8_t Kind, int32_t Extra, int32_t Target, int32_t Number);
    TParamCtrlMapping* GetMapping(int32_t Type, int32_t Number);
    TParamCtrlRow* GetRow(int32_t Type, int32_t Number, int32_t Row);
    // Moves a mapping with its rows and name; asks before it replaces one at the destination.
    void MoveMapping(int32_t Type, int32_t Number, int32_t NewType, int32_t NewNumber);
    void DeleteMapping(int32_t Type, int32_t Number);
    void DeleteRow(int32_t Type, int32_t Number, int32_t Row);
    // The first number of the source without a mapping (the table grows when full), 0 for a free
    // single source; -1 when there is none.
    int32_t FindFreeNumber(int32_t Type);
    // Refills the used lists and the rows' derived values; Notify tells the plug-in.
    void Rebuild(bool Notify);

    // The stream form "PcMp"; the answers are the bytes written or read. Reading a stream that
    // does not start with the tag reads nothing and answers 0; damaged data throws EDamagedData
    // and leaves the map as it was.
    int32_t WriteToStream(TStream& Stream);
    int32_t ReadFromStream(TStream& Stream);
    // A ".ccm" file. Loading tells the user when the file is no controller map or is damaged and
    // then answers 0; a file that cannot be opened or written throws EStreamError.
    int32_t LoadFromFile(const std::string& FileName);
    int32_t SaveToFile(const std::string& FileName);
    // The open and save dialogs of ".ccm" files in the remembered folder; true when a map was
    // loaded or saved.
    bool LoadDialog();
    bool SaveDialog();

    // Takes the mappings of Other (a map read on its own) in place of its own and rebuilds.
    void TakeMappings(TParamCtrlMap& Other);

    int32_t UpdateLock = 0;
    TDSPBasePlugin* Plugin;
    TUsedCCIndexArray UsedCC;
    TUsedCCIndexArray UsedRPN;
    TUsedCCIndexArray UsedNRPN;
    TCCMappings CCMappings;
    TCCMappings RPNMappings;
    TCCMappings NRPNMappings;
    std::unique_ptr<TParamCtrlMapping> PitchBendMapping;
    std::unique_ptr<TParamCtrlMapping> ChannelPressureMapping;
    std::unique_ptr<TParamCtrlMapping> KeyPressureMapping;
    int32_t NumUsedNRPN = 0;
    int32_t NumUsedRPN = 0;
    int32_t NumUsedCC = 0;

private:
    TCCMappings* Table(int32_t Type);
    std::unique_ptr<TParamCtrlMapping>* Single(int32_t Type);
    // The mapping's place; null for an unknown type or a number outside the source.
    std::unique_ptr<TParamCtrlMapping>* Place(int32_t Type, int32_t Number, bool Grow);
    TParamCtrlRow* AddRow(int32_t Type, int32_t Number, uint8_t Kind, int32_t Target, const int32_t* Extra);
    // A new row at the end of the mapping (made when missing); what a stream read appends.
    TParamCtrlRow* AppendRow(int32_t Type, int32_t Number);
    // Reads the stream form into this map's tables, leaving an update bracket open so that
    // nothing is rebuilt: false without the tag; throws EDamagedData.
    bool ReadMappings(TStream& Stream);
    void ReadRows(TDataReader& In, int32_t Type, int16_t Version);
    void ReadRow(TDataReader& In, int32_t Type, int16_t Version);
    void ReadNames(TDataReader& In, int32_t Type);
};
